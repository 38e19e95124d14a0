#include <gtest/gtest.h>

#include "game/hud/FPSDisplayer.h"
#include "game/player/CustomStick.h"
#include "game/player/JoystickPositioner.h"
#include "game/setup/GameSetup.h"
#include "tests/support/GameWorld.h"
#include "tests/support/UiFixture.h"

namespace pt {
namespace {

// The joystick as the gameplay scenes hold it.
constexpr const char* kJoystickScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Knob", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [80, 80]},
      {"type": "Image"},
      {"type": "CustomStick", "m_ControlPath": "<VirtualStick>/stick"}]}]},
  {"name": "Joystick", "components": [{"type": "JoystickPositioner",
    "firstTouch": "<Touch>/press",
    "endTouch": {"type": "button", "bindings": [{"path": "<Touch>/press", "release": true}]},
    "touchScreenPos": {"type": "value2d", "bindings": ["<Touch>/position"]}}]}
]})";

class Joystick : public uitest::UiTest {
 protected:
  Joystick() : UiTest(InstallGame) {}
  void SetUp() override {
    ASSERT_EQ(LoadContent(kJoystickScene), "");
    stick = world.scene().FindFirst<CustomStick>();
    knob = stick->GetComponent<RectTransform>();
    // Bound to the same control path the knob writes to, so Value shows what reaches the input
    // system and not the knob's own state.
    movement = InputAction("move", InputActionType::Value2D,
                           {InputBinding::Control("<VirtualStick>/stick")});
    movement.Enable(services.input);
    world.Step();
  }
  Vec2 Value() { return movement.ReadValue<Vec2>(); }
  CustomStick* stick = nullptr;
  RectTransform* knob = nullptr;
  InputAction movement;
};

// On a screen of two pixels a point the knob's canvas counts in points: the knob rests where
// it does at one, and follows the finger where it is on the screen.
TEST_F(Joystick, AtTwoPixelsAPointTheKnobStaysUnderTheFinger) {
  services.screen = {1080, 1920, 2};
  ASSERT_EQ(LoadContent(kJoystickScene), "");
  stick = world.scene().FindFirst<CustomStick>();
  knob = stick->GetComponent<RectTransform>();
  world.Step();
  EXPECT_EQ(knob->ScreenRect().Center(), (Vec2{540, 320}));
  Touch().Down({400, 500});
  world.Step();
  Touch().Move({460, 500});
  world.Step();
  EXPECT_EQ(knob->ScreenRect().Center(), (Vec2{460, 500}));
  EXPECT_NEAR(Value().x, 0.6f, 1e-5);  // 30 points of a range of 50
}

TEST_F(Joystick, DragsSendTheClampedOffsetOverTheRange) {
  EXPECT_EQ(knob->anchoredPosition, (Vec2{270, 160}));
  EXPECT_EQ(stick->image->color.a, 0);
  // A press far from the knob, inside its widened area.
  Touch().Down({400, 500});
  world.Step();
  EXPECT_EQ(stick->m_StartPos, (Vec3{400, 500, 0}));  // at the end of the touch's first frame
  EXPECT_EQ(stick->image->color.a, 0);                // a press alone shows nothing
  Touch().Move({430, 500});
  world.Step();
  // 30 pixels right of the origin over a range of 50 gives 0.6.
  EXPECT_NEAR(Value().x, 0.6f, 1e-5);
  EXPECT_NEAR(Value().y, 0, 1e-5);
  EXPECT_NEAR(stick->image->color.a, 0.3f, 1e-6);
  EXPECT_EQ(knob->anchoredPosition, (Vec2{430, 500}));
  Touch().Move({480, 500});
  world.Step();
  // An offset of 80 is cut to 50, so the value stops at 1 and the knob at 400 + 50 = 450.
  EXPECT_NEAR(Value().x, 1.0f, 1e-5);
  EXPECT_EQ(knob->anchoredPosition, (Vec2{450, 500}));  // 50 right of the origin
  Touch().Move({400, 510});
  world.Step();
  // The offset is taken from the origin and not from the last position: 10 / 50 = 0.2.
  EXPECT_NEAR(Value().y, 0.2f, 1e-5);

  Touch().Up({400, 510});
  world.Step();
  EXPECT_EQ(Value(), (Vec2{0, 0}));
  EXPECT_EQ(stick->image->color.a, 0);
  EXPECT_TRUE(stick->isTransparent);
  EXPECT_EQ(knob->anchoredPosition, (Vec2{270, 160}));
  EXPECT_EQ(stick->m_StartPos, (Vec3{270, 160, 0}));

  // The next touch starts from its own position.
  Touch().Down({100, 100});
  world.Step();
  Touch().Move({100, 130});
  world.Step();
  EXPECT_NEAR(Value().y, 0.6f, 1e-5);
  EXPECT_EQ(knob->anchoredPosition, (Vec2{100, 130}));
}

TEST_F(Joystick, PressesAboveTwoThirdsOfTheScreenMissTheKnob) {
  Touch().Down({270, 900});
  world.Step();
  // Had the knob caught the press, this drag of 30 would have sent 0.6.
  Touch().Move({300, 900});
  world.Step();
  EXPECT_EQ(Value(), (Vec2{0, 0}));
  EXPECT_TRUE(stick->isTransparent);
}

TEST(FPSDisplayer, SettlesOnTheFrameTimeInRealTime) {
  test::GameWorld world;
  world.runtime.Get<Screen>() = {1080, 1920};
  world.Load([](Scene& s) { s.CreateObject("FPS").AddComponent<FPSDisplayer>(); });
  world.runtime.SetTimeScale(0);  // the read-out ignores the time scale
  // About 6.7 s of frames let the displayed time settle at 1/60 s, or 16.7 ms.
  world.Step(400);
  const GuiRecorder& gui = world.runtime.Get<GuiRecorder>();
  // One label after 400 steps: the recorder does not pile up labels from earlier frames.
  ASSERT_EQ(gui.Labels().size(), 1u);
  const GuiLabel& label = gui.Labels()[0];
  EXPECT_EQ(label.text, "16.7 ms (60 fps)");
  EXPECT_EQ(label.style.fontSize, 76);
  EXPECT_EQ(label.rect, (GuiRect{30, 0, 2160, 76}));
  EXPECT_EQ(label.style.textColor, (Color{0, 0, 0, 1}));
}

}  // namespace
}  // namespace pt
