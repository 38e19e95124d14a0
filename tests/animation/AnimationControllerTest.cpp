#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationController.h"
#include "engine/content/DataReader.h"
#include "engine/content/ResourceField.h"
#include "tests/support/World.h"

namespace pt {
namespace {

constexpr char kWalker[] = R"({
  "parameters": {"isRunning": "bool", "Wave": "trigger"},
  "entry": "Idle",
  "states": {"Idle": {"clip": "Idle"}, "Run": {"clip": "Run"}, "Wave": {"clip": "Celebrate"}},
  "transitions": [
    {"from": "any", "to": "Wave", "when": [{"trigger": "Wave"}]},
    {"from": "Idle", "to": "Run", "when": [{"param": "isRunning", "is": true}]},
    {"from": "Run", "to": "Idle", "when": [{"param": "isRunning", "is": false}]}
  ]
})";

void ExpectSameRotation(Quat a, Quat b, float degrees = 0.01f) {
  EXPECT_LT(Angle(a, b), degrees);
}

// A person with a model (the controller) whose parts sit at odd rest poses, one of them nested,
// and a stranger elsewhere in the scene who carries a part's name.
class AnimationControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    DataReader reader("walker.json");
    auto parsed = AnimationGraph::Parse(Json::parse(kWalker), reader);
    ASSERT_TRUE(parsed) << reader.Error();
    parsed->name = "walker";
    auto graph = std::make_shared<const AnimationGraph>(std::move(*parsed));
    world.runtime.GetResources().Add(kAnimationKind, "walker", graph);
    world.Load([&](Scene& s) {
      SceneObject& person = s.CreateObject("Person");
      model = &s.CreateObject("Model", &person);
      model->SetLocalPosition({0, 0.2f, 0});
      SceneObject& body = s.CreateObject("Body", model);
      legL = &s.CreateObject("LegL", &body);
      legL->SetLocalPosition(legRest);
      legL->SetLocalRotation(legTurn);
      stranger = &s.CreateObject("LegR");
      controller = &model->AddComponent<AnimationController>();
      controller->SetGraph(graph.get());
    });
  }

  test::World world;
  SceneObject* model = nullptr;
  SceneObject* legL = nullptr;
  SceneObject* stranger = nullptr;
  AnimationController* controller = nullptr;
  const Vec3 legRest{0.1f, -0.5f, 0};
  const Quat legTurn = Quat::Euler(0, 0, 5);
};

TEST_F(AnimationControllerTest, DrivesTheNamedPartsLocalPoseEachFrame) {
  controller->SetBool("isRunning", true);
  float widest = 0;
  for (int i = 0; i < 30; ++i) {
    world.Step();
    const BodyPose& pose = controller->Player().CurrentPose();
    // Each part is its rest pose with the clip's offset on top, nested or not.
    EXPECT_EQ(legL->LocalPosition(), legRest + pose[BodyPart::LegL].offset);
    ExpectSameRotation(legL->LocalRotation(), legTurn * pose[BodyPart::LegL].turn);
    EXPECT_EQ(model->LocalPosition(), Vec3(0, 0.2f, 0) + pose[BodyPart::Root].offset);
    widest = std::max(widest, Angle(legL->LocalRotation(), legTurn));
  }
  EXPECT_EQ(controller->State(), "Run");
  EXPECT_GT(widest, 30.0f);
  EXPECT_EQ(stranger->LocalRotation(), Quat{});  // not a part of this model
}

TEST_F(AnimationControllerTest, StandsStillAtTimeScaleZeroAndSpeedZero) {
  controller->SetBool("isRunning", true);
  world.Step(5);
  const Quat held = legL->LocalRotation();

  world.runtime.SetTimeScale(0);
  world.Step(30);
  EXPECT_EQ(legL->LocalRotation(), held);
  world.runtime.SetTimeScale(1);

  controller->SetSpeed(0);
  world.Step(30);
  EXPECT_EQ(legL->LocalRotation(), held);
  controller->SetSpeed(1);
  world.Step();
  EXPECT_NE(legL->LocalRotation(), held);
}

TEST_F(AnimationControllerTest, ADisabledControllerLeavesThePoseAlone) {
  controller->SetBool("isRunning", true);
  world.Step(5);
  const Quat held = legL->LocalRotation();
  controller->SetEnabled(false);
  world.Step(10);
  EXPECT_EQ(legL->LocalRotation(), held);
  controller->SetEnabled(true);
  world.Step();
  EXPECT_NE(legL->LocalRotation(), held);
}

TEST_F(AnimationControllerTest, StateAndParametersReadBackAndJump) {
  controller->SetParameters({Json{{"isRunning", true}, {"Wave", false}}});
  world.Step();
  EXPECT_EQ(controller->Parameters().Values(), (Json{{"isRunning", true}, {"Wave", false}}));
  EXPECT_EQ(controller->State(), "Run");

  // A jump poses at once, even while frozen: the cheer starts with the legs straight.
  world.Step(5);
  ASSERT_GT(Angle(legL->LocalRotation(), legTurn), 5.0f);
  controller->SetSpeed(0);
  controller->SetState("Wave");
  world.Step();
  EXPECT_EQ(controller->State(), "Wave");
  ExpectSameRotation(legL->LocalRotation(), legTurn);

  LogCapture log;
  controller->SetState("Sleep");
  EXPECT_EQ(controller->State(), "Wave");
  EXPECT_TRUE(log.Contains("has no state \"Sleep\""));
}

// The controller keeps its parts between frames; one destroyed by game code must never be
// posed again once its memory is gone, while the rest go on moving.
TEST_F(AnimationControllerTest, APartDestroyedMidRunIsLeftOutAndTheRestMoveOn) {
  controller->SetBool("isRunning", true);
  world.Step(5);
  world.scene().Destroy(*legL);
  legL = nullptr;
  world.Step();
  SceneObject& extra = world.scene().CreateObject("Crate");  // the tree moves on again
  world.Step(10);
  const BodyPose& pose = controller->Player().CurrentPose();
  EXPECT_EQ(model->LocalPosition(), Vec3(0, 0.2f, 0) + pose[BodyPart::Root].offset);
  EXPECT_EQ(extra.LocalRotation(), Quat{});
}

}  // namespace
}  // namespace pt
