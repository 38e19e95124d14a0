// SDL events through the desktop front end: the mouse as the primary touch in drawable pixels
// from the bottom left, arrow keys and WASD on the movement action, modal overlays.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/InputAction.h"
#include "engine/ui/PointerHandler.h"
#include "game/publisher/PublisherServices.h"
#include "tests/app/DesktopFixture.h"

namespace pt::desktoptest {

// Notes every pointer event it takes as "event x y".
class PointerLog : public Component, public PointerHandler {
  PT_COMPONENT(PointerLog)
 public:
  std::vector<std::string> events;
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnDrag(const PointerEventData& e) override { Note("drag", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }

 private:
  void Note(const char* what, const PointerEventData& e) {
    events.push_back(std::string(what) + " " + std::to_string(int(e.position.x)) + " " +
                     std::to_string(int(e.position.y)));
  }
};

// Reads the movement action, bound to the virtual stick only, every tick.
class MoveReader : public Component {
  PT_COMPONENT(MoveReader)
 public:
  InputAction move{
      "move", InputActionType::Value2D, {InputBinding::Control("<VirtualStick>/stick")}};
  Vec2 value;

 protected:
  void OnEnable() override { move.Enable(GetRuntime()); }
  void OnDisable() override { move.Disable(); }
  void OnTick() override { value = move.ReadValue<Vec2>(); }
};

namespace {

Json InputScene() {
  Json pad = {{"name", "Pad"},
              {"components",
               {{{"type", "RectTransform"},
                 {"anchorMin", {0, 0}},
                 {"anchorMax", {0, 0}},
                 {"pivot", {0, 0}},
                 {"anchoredPosition", {100, 600}},
                 {"sizeDelta", {200, 100}}},
                {{"type", "Image"}},
                {{"type", "PointerLog"}}}}};
  return Json::array(
      {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {pad}}},
       {{"name", "Player"}, {"components", {{{"type", "MoveReader"}}}}}});
}

// A click at a point in drawable pixels from the bottom left (points are pixels here).
void Click(Vec2 p, int height) {
  Mouse(SDL_MOUSEBUTTONDOWN, int(p.x), height - int(p.y));
  Mouse(SDL_MOUSEBUTTONUP, int(p.x), height - int(p.y));
}

}  // namespace

TEST_F(DesktopTest, MouseDownDragAndUpReachTheElementUnderThePress) {
  Start(InputScene());
  PointerLog& log = *Object("Canvas/Pad").GetComponent<PointerLog>();
  // (150, 310) from the top left is (150, 650) from the bottom left: inside the pad.
  MouseThenFrames(SDL_MOUSEBUTTONDOWN, 150, 310);
  // Far outside the pad: still the pad's drag and up.
  MouseThenFrames(SDL_MOUSEMOTION, 420, 700);
  MouseThenFrames(SDL_MOUSEBUTTONUP, 420, 700);
  EXPECT_EQ(log.events, (std::vector<std::string>{"down 150 650", "drag 420 260", "up 420 260"}));

  // A press outside every element reaches no element.
  log.events.clear();
  Mouse(SDL_MOUSEBUTTONDOWN, 20, 20);
  MouseThenFrames(SDL_MOUSEBUTTONUP, 20, 20);
  EXPECT_TRUE(log.events.empty());

  // While the settings popup is up, it takes the presses.
  game->Publisher().GetSettingsPopup().Show();
  Frames(1);
  Mouse(SDL_MOUSEBUTTONDOWN, 150, 310);
  MouseThenFrames(SDL_MOUSEBUTTONUP, 150, 310);
  EXPECT_TRUE(log.events.empty());
}

TEST_F(DesktopTest, ThePublishersOverlaysActOnTheirButtons) {
  Start(InputScene());
  SettingsPopup& popup = game->Publisher().GetSettingsPopup();
  popup.Show();
  Frames(1);
  Click(app->Publisher().SoundSwitch().Center(), height);
  app->PumpEvents();
  Frames(1);
  EXPECT_FALSE(popup.SoundOn());
  EXPECT_TRUE(popup.VibrationOn());
  Click(app->Publisher().ClosePopupButton().Center(), height);
  app->PumpEvents();
  Frames(1);
  EXPECT_FALSE(popup.IsVisible());

  // An interstitial's close button shows once its countdown has run, and closes it.
  bool closed = false;
  ASSERT_TRUE(game->Publisher().ShowInterstitial([&] { closed = true; }, 0, true));
  Frames(1);
  EXPECT_EQ(app->Publisher().CloseCardButton().Width(), 0);
  for (int i = 0; i < 6; ++i) app->Frame(1.0f);
  Frames(1);
  ASSERT_GT(app->Publisher().CloseCardButton().Width(), 0);
  Click(app->Publisher().CloseCardButton().Center(), height);
  app->PumpEvents();
  Frames(1);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(game->Publisher().Card().has_value());
}

TEST_F(DesktopTest, ArrowKeysAndWasdDriveTheMovementAction) {
  Start(InputScene());
  MoveReader& reader = *Object("Player").GetComponent<MoveReader>();
  struct Case {
    SDL_Scancode key;
    Vec2 value;
  };
  for (Case c : {Case{SDL_SCANCODE_D, {1, 0}}, Case{SDL_SCANCODE_W, {0, 1}},
                 Case{SDL_SCANCODE_LEFT, {-1, 0}}, Case{SDL_SCANCODE_DOWN, {0, -1}}}) {
    SCOPED_TRACE(SDL_GetScancodeName(c.key));
    Key(SDL_KEYDOWN, c.key);
    app->PumpEvents();
    Frames(1);
    EXPECT_NEAR(reader.value.x, c.value.x, 1e-4f);
    EXPECT_NEAR(reader.value.y, c.value.y, 1e-4f);
    Key(SDL_KEYUP, c.key);
    app->PumpEvents();
    Frames(1);
    EXPECT_NEAR(reader.value.Length(), 0, 1e-4f);
  }
}

TEST_F(DesktopTest, F1ShowsTheDebugOverlayOverTheFrame) {
  Start(InputScene());
  Frames(1);
  auto corner = [&] {
    Rgb p = Pixel(30, height - 30);
    return p.r * 65536 + p.g * 256 + p.b;
  };
  int plain = corner();
  app->Overlay().Select(&Object("Canvas/Pad"));
  Key(SDL_KEYDOWN, SDL_SCANCODE_F1);
  Key(SDL_KEYUP, SDL_SCANCODE_F1);
  app->PumpEvents();
  Frames(2);
  EXPECT_TRUE(app->Overlay().Visible());
  EXPECT_NE(corner(), plain);
}

}  // namespace pt::desktoptest
