/*
 * Drives the officer through the virtual stick and checks his speed, heading, turning, stopping
 * and falling. Make stores a speed level, builds ground and officer in code and lets him settle;
 * Stick then feeds the input that the controller reads during the following steps. The tests
 * compare positions between steps, so a baseline is taken after the change under test has had a
 * frame or more to act.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/AnimationGraph.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerAnimatorController.h"
#include "game/player/PlayerController.h"
#include "game/setup/GameSetup.h"
#include "game/state/ProgressKeys.h"
#include "tests/support/UiFixture.h"

namespace pt {
namespace {

// Flat ground and the officer standing on it, steered by the virtual stick.
class Officer : public uitest::UiTest {
 protected:
  Officer() : UiTest(InstallGame) {}
  void Make(int speedLevel = 0, Vec3 start = {0, 1.05f, 0}) {
    // Stored before the scene loads, so the controller finds the level there when it starts.
    world.store.SetInt(ProgressKeys::kSpeed, speedLevel);
    world.runtime.GetResources().SetRoot(PT_SOURCE_DIR "/content");
    // Has to precede the load, since the build fetches the "officer" graph from these resources.
    InstallAnimationResources(world.runtime.GetResources());
    world.Load([start](Scene& s) {
      SceneObject& ground = s.CreateObject("Ground");
      ground.SetPosition({0, -0.5f, 0});
      ground.AddComponent<BoxCollider>().size = {200, 1, 200};
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition(start);
      // He stays inactive until the stick binding and the model's graph are in place, so his
      // components first run on a complete object.
      officer.SetActive(false);
      officer.AddComponent<CharacterMover>();
      PlayerController& pc = officer.AddComponent<PlayerController>();
      pc.joystick = InputAction("move", InputActionType::Value2D,
                                {InputBinding::Control("<VirtualStick>/stick")});
      officer.AddComponent<PlayerAnimatorController>();
      AnimationController& anim =
          s.CreateObject("Model", &officer).AddComponent<AnimationController>();
      anim.SetGraph(s.GetRuntime().GetResources().Get<AnimationGraph>("animation", "officer"));
      officer.SetActive(true);
    });
    officer = world.scene().Find("Officer");
    controller = officer->GetComponent<PlayerController>();
    world.Step(30);  // settle on the ground
  }
  void Stick(Vec2 v) { services.input.Virtual().Send("<VirtualStick>/stick", v); }
  // Reads the flag from the model, which has to remain the officer's first child.
  bool Running() {
    return officer->Child(0)->GetComponent<AnimationController>()->GetBool("isRunning");
  }
  SceneObject* officer = nullptr;
  PlayerController* controller = nullptr;
};

TEST_F(Officer, WalksAtFullSpeedForAnyDeflection) {
  // Four levels add 1.2 to the base speed: 2.5 + 4 x 0.3 = 3.7. A deflection of 0.1 has to give
  // the same speed as a full one.
  struct Case {
    int level;
    Vec2 stick;
    float speed;
  } cases[] = {{0, {0, 1}, 2.5f}, {4, {0, 1}, 3.7f}, {0, {0.1f, 0}, 2.5f}, {0, {0, 0.1f}, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.stick.x << "," << c.stick.y);
    Make(c.level);
    EXPECT_EQ(controller->SpeedUpgrade(), c.level);
    Stick(c.stick);
    world.Step();
    Vec3 from = officer->Position();
    // Sixty frames of 1/60 s make one second, so the distance covered equals the speed.
    world.Step(60);
    Vec3 d = officer->Position() - from;
    d.y = 0;
    EXPECT_NEAR(d.Length(), c.speed, 0.05f);
    EXPECT_FLOAT_EQ(controller->PlayerSpeed(), 1);
  }
}

TEST_F(Officer, HeadsTwentyDegreesRightOfTheStick) {
  // Yaw is measured from +z towards +x, with 20 added: stick right is 90 + 20 = 110, stick left
  // 270 + 20 = 290.
  struct Case {
    Vec2 stick;
    float yaw;
  } cases[] = {{{0, 1}, 20}, {{1, 0}, 110}, {{0, -1}, 200}, {{-1, 0}, 290}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    Make();
    Stick(c.stick);
    world.Step(2);
    // The walk follows the stick at once; the body turns smoothly behind it.
    Vec3 from = officer->Position();
    world.Step(1);
    Vec3 d = officer->Position() - from;
    // atan2 returns -70 for a heading of 290, so the angle is wrapped before it is compared.
    EXPECT_NEAR(WrapDegrees(std::atan2(d.x, d.z) * kRadToDeg), c.yaw, 0.5f);
    EXPECT_GT(std::fabs(DeltaAngle(officer->EulerAngles().y, c.yaw)), 1.0f);
    world.Step(60);
    // DeltaAngle takes the shorter way round, so a yaw on the other side of 360 still compares
    // correctly.
    EXPECT_NEAR(DeltaAngle(officer->EulerAngles().y, c.yaw), 0, 0.1f);
    EXPECT_NEAR(officer->EulerAngles().x, 0, 1e-3);
  }
}

TEST_F(Officer, ControlTakenAwayStopsHimAndTheRunAnimation) {
  Make();
  Stick({1, 0});
  world.Step(30);
  EXPECT_TRUE(Running());
  float yaw = officer->EulerAngles().y;
  controller->disablePlayerControl = true;
  // One frame lets the switch take effect before the resting position is noted.
  world.Step(1);
  Vec3 at = officer->Position();
  world.Step(10);
  EXPECT_NEAR(Distance(officer->Position(), at), 0, 1e-3);
  EXPECT_FALSE(Running());
  EXPECT_NEAR(officer->EulerAngles().y, yaw, 0.5f);
}

TEST_F(Officer, FallsUnderGravityUntilGrounded) {
  Make(0, {0, 6, 0});
  // Make settled 30 frames already; he fell from 6 and is still falling or has landed.
  world.Step(90);
  // The 5 units down to standing height take about 1 s at 9.81, and 120 frames are 2 s, so he has
  // landed. The fall speed must then be back at zero.
  CharacterMover* mover = officer->GetComponent<CharacterMover>();
  EXPECT_TRUE(mover->IsGrounded());
  EXPECT_EQ(controller->currentGravityForce, (Vec3{0, 0, 0}));
  EXPECT_NEAR(officer->Position().y, 1.0f, 0.05f);

  // Off a ledge: the fall speed grows by gravity x dt each frame.
  Make(0, {0, 30, 0});
  // About half a second after starting at 30 he has dropped less than 2 units, so both readings
  // are taken in the air.
  world.Step(1);
  float v1 = controller->currentGravityForce.y;
  world.Step(1);
  // The difference between two frames is checked because he has been falling since Make: 9.81 / 60
  // is about 0.16 more downward speed per frame.
  EXPECT_NEAR(controller->currentGravityForce.y - v1, -9.81f / 60, 1e-3);
}

}  // namespace
}  // namespace pt
