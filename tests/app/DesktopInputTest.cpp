// SDL events through the desktop front end: the mouse as the primary touch in drawable pixels
// from the bottom left, arrow keys and WASD on the movement action, modal overlays, and a
// recording of them that replays headless.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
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

void AddInputTypes(TypeRegistry& types) {
  types.Add<PointerLog>();
  types.Add<MoveReader>();
}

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
  Start(InputScene(), AddInputTypes);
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
  Start(InputScene(), AddInputTypes);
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
  Start(InputScene(), AddInputTypes);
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
  Start(InputScene(), AddInputTypes);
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

TEST_F(DesktopTest, F2ShowsTheTestMenuOnItsOwn) {
  Start(InputScene(), AddInputTypes);
  Frames(1);
  auto corner = [&] {
    Rgb p = Pixel(width - 40, height - 30);
    return p.r * 65536 + p.g * 256 + p.b;
  };
  int plain = corner();
  Key(SDL_KEYDOWN, SDL_SCANCODE_F2);
  Key(SDL_KEYUP, SDL_SCANCODE_F2);
  app->PumpEvents();
  Frames(2);
  EXPECT_TRUE(app->Overlay().TestMenuVisible());
  EXPECT_FALSE(app->Overlay().Visible());
  EXPECT_NE(corner(), plain);
  KeepFrame("test_menu");
}

// A window run recorded with --record and replayed headless with the same seed reaches the
// same state: touches, keys, a focus loss and uneven frame times included.
TEST(Record, AWindowRunReplayedHeadlessGivesTheSameDump) {
  namespace fs = std::filesystem;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The software renderer draws the town on this thread: its worker threads, left running at
  // exit, trip LeakSanitizer's stop-the-world in the sanitized build.
  setenv("LP_NUM_THREADS", "0", 0);
  Log::SetStderr(false);
  fs::path dir = fs::temp_directory_path() / ("pt-record-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "window");
  fs::create_directories(dir / "replay");
  auto read = [](const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  };
  LaunchOptions o;
  o.scene = 1;
  o.seed = 5;
  o.store = (dir / "window" / "store.db").string();
  o.record = (dir / "rec.txt").string();
  o.dumpState = (dir / "window.json").string();
  {
    Game game(o);
    InstallDesktop(game.GetRuntime());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    DesktopApp app(game);
    DesktopSettings settings;
    settings.hidden = true;
    settings.sound = false;
    ASSERT_TRUE(app.Open(error, settings)) << error;
    // The player's frames are uneven, as a real window's are.
    const float deltas[] = {1 / 60.0f, 1 / 30.0f, 0.013f, 0.021f};
    int frame = 0;
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) app.Frame(deltas[frame++ % 4]);
    };
    frames(5);
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 600);
    app.PumpEvents();
    frames(2);
    for (int k = 1; k <= 6; ++k) {
      Mouse(SDL_MOUSEMOTION, 270 + 8 * k, 600 - 12 * k);
      app.PumpEvents();
      frames(3);
    }
    frames(40);
    Mouse(SDL_MOUSEBUTTONUP, 318, 528);
    Key(SDL_KEYDOWN, SDL_SCANCODE_D);
    app.PumpEvents();
    frames(30);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;  // lets go of the key, pauses
    app.HandleEvent(focus);
    ASSERT_TRUE(app.Paused());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    app.HandleEvent(focus);
    frames(20);
    game.Finish();
  }
  std::string recording = read(dir / "rec.txt");
  for (const char* line : {"touch down", "touch move", "key d down", "key d up", "pause", "resume",
                           "frame 0.013", "quit"}) {
    EXPECT_NE(recording.find(line), std::string::npos) << line;
  }

  LaunchOptions r;
  r.headless = true;
  r.scene = 1;
  r.seed = 5;
  r.store = (dir / "replay" / "store.db").string();
  r.input = o.record;
  r.dumpState = (dir / "replay.json").string();
  Game replay(r);
  std::string error;
  ASSERT_TRUE(replay.Start(error)) << error;
  EXPECT_EQ(replay.RunHeadless(), 0);
  std::string window = read(dir / "window.json"), headless = read(dir / "replay.json");
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(Json::parse(window)["frame"], Json::parse(headless)["frame"]);
  EXPECT_TRUE(window == headless) << "the replay's dump differs from the window's";
  // The drag and the key walked the officer away from where he starts, (0, -30).
  Json replayed = Json::parse(headless);
  for (const Json& obj : replayed["objects"]) {
    if (obj["path"].get<std::string>() != "Officer") continue;
    float x = obj["position"][0].get<float>(), z = obj["position"][2].get<float>();
    EXPECT_GT(std::hypot(x, z + 30), 1.0f);
  }
  fs::remove_all(dir);
  Log::SetStderr(true);
}

}  // namespace pt::desktoptest
