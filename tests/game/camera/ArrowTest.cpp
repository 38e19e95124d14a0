/*
 * Checks which way the guide arrow turns its pivot and when its renderer is on. The fixture builds
 * criminals, a judge, an empty line and an arrow under a pivot, then runs one frame so that a
 * target is chosen before a test begins. Tests change the scene or the arrow's flags, step the
 * world and read the yaw, where +z is 0, +x is 90 and -x is 270.
 */
#include <gtest/gtest.h>

#include "game/camera/Arrow.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

class ArrowGuide : public testing::Test {
 protected:
  void SetUp() override {
    world.Load([](Scene& s) {
      s.CreateObject("Line").SetTag("Criminals");
      s.CreateObject("Judge").SetPosition({-20, 0, 0});
      // The nearest one is neither first nor last, so taking either end of the list would fail.
      for (float d : {8.0f, 5.0f, 1200.0f}) {
        SceneObject& c = s.CreateObject("Criminal");
        c.SetTag("Criminal");
        c.SetPosition({0, 0, d});
      }
      SceneObject& pivot = s.CreateObject("Pivot");
      SceneObject& arrow = s.CreateObject("Arrow", &pivot);
      arrow.AddComponent<MeshRenderer>();
      arrow.AddComponent<Arrow>().judge = Ref<SceneObject>(s.Find("Judge"));
    });
    arrow = world.scene().FindFirst<Arrow>();
    pivot = world.scene().Find("Pivot");
    world.Step();
  }
  float PivotYaw() { return pivot->EulerAngles().y; }
  bool Shown() { return arrow->arrowRenderer->Enabled(); }
  Arrow* arrow = nullptr;
  SceneObject* pivot = nullptr;
  test::GameWorld world;
};

TEST_F(ArrowGuide, PointsAtTheNearestCriminalThenAtTheJudge) {
  ASSERT_TRUE(arrow->targetObject);
  EXPECT_EQ(arrow->targetObject->Position().z, 5);
  EXPECT_NEAR(PivotYaw(), 0, 1e-3);
  SceneObject* line = world.scene().FindWithTag("Criminals");
  SceneObject& first = world.scene().CreateObject("Arrested", line);
  world.Step(2);
  EXPECT_NEAR(PivotYaw(), 270, 1e-3);  // the judge lies toward -x
  // Emptying the line does not send the arrow back to the criminal at z = 5 in the next frame; the
  // judge stays its target.
  world.scene().Destroy(first);
  world.Step();
  EXPECT_EQ(arrow->targetObject.Get(), world.scene().Find("Judge"));
  EXPECT_TRUE(Shown());
}

TEST_F(ArrowGuide, HidesAfterTheTutorialExceptDuringAnEmergency) {
  arrow->tutorialCompleted = true;
  world.Step();
  EXPECT_FALSE(Shown());
  SceneObject& group = world.scene().CreateObject("Emergency");
  group.SetPosition({30, 0, 0});
  arrow->EmergencyCall(&group, true);
  world.Step();
  EXPECT_TRUE(Shown());
  EXPECT_NEAR(PivotYaw(), 90, 1e-3);
  // Ending the call brings back the hiding that the finished tutorial asks for.
  arrow->EmergencyCall(nullptr, false);
  world.Step();
  EXPECT_FALSE(Shown());
}

TEST_F(ArrowGuide, ADestroyedTargetHidesIt) {
  world.scene().Destroy(*arrow->targetObject);
  world.Step();
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace pt
