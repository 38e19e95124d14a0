/*
 * Checks how the camera trails its target and widens its view as the line behind the officer
 * grows. Make loads a new scene with the wanted line length, and the tests set modes on the
 * component before stepping frames of chosen length. Frame length matters, since the share of the
 * gap covered is smoothSpeed times the frame time, up to the whole gap.
 */
#include <gtest/gtest.h>

#include "game/camera/CameraFollow.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

class Follow : public testing::Test {
 protected:
  // An officer, a line of n criminals and the camera rig.
  CameraFollow& Make(int inLine) {
    world.Load([inLine](Scene& s) {
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetPosition({10, 0, 5});
      SceneObject& line = s.CreateObject("Line");
      line.SetTag("Criminals");
      for (int i = 0; i < inLine; ++i) s.CreateObject("Criminal", &line);
      SceneObject& rig = s.CreateObject("Camera");
      rig.AddComponent<Camera>();
      CameraFollow& f = rig.AddComponent<CameraFollow>();
      f.target = Ref<SceneObject>(officer);
      f.offset = {0, 10, -8};
    });
    return *world.scene().FindFirst<CameraFollow>();
  }
  test::GameWorld world;
};

TEST_F(Follow, TheFieldOfViewGrowsWithTheLineUpToItsLimit) {
  // The view is 60 plus 5 for each criminal in line, held at 100: 4 give 80, 8 give 100, and 12
  // would give 120.
  struct Case {
    int inLine;
    float fov;
  } cases[] = {{0, 60}, {4, 80}, {8, 100}, {12, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inLine);
    CameraFollow& f = Make(c.inLine);
    // Starting at a value no case expects proves that the 60 of an empty line was really set.
    f.sceneCamera->fieldOfView = 30;
    // One frame longer than 1 / smoothSpeed snaps straight to the target.
    world.Step(1, 9.0f);
    EXPECT_NEAR(f.sceneCamera->fieldOfView, c.fov, 1e-4);
    EXPECT_NEAR(f.Object().Position().y, 10, 1e-4);
    EXPECT_NEAR(f.Object().EulerAngles().x, 60, 1e-3);
  }
}

TEST_F(Follow, EachFrameCoversItsFractionAndAShowcaseHoldsTheCamera) {
  CameraFollow& f = Make(0);
  f.smoothSpeed = 6;
  // The rig starts at the origin and its goal is x = 10, z = 5 - 8 = -3, so 6 * 0.1 = 0.6 of the
  // way is x = 6, z = -1.8.
  world.Step(1, 0.1f);  // 60 % of the gap
  EXPECT_NEAR(f.Object().Position().x, 6, 1e-4);
  EXPECT_NEAR(f.Object().Position().z, -3 * 0.6f, 1e-4);
  f.isZoomingToSpecificPoint = true;
  Vec3 held = f.Object().Position();
  world.Step(10, 0.1f);
  EXPECT_EQ(f.Object().Position(), held);
}

TEST_F(Follow, ZoomModeAimsAtItsOwnOffset) {
  CameraFollow& f = Make(3);
  f.isZoomOn = true;
  f.zoomedPosOffset = {0, 4, -3};
  f.zoomedFov = 45;
  // Three in line would give 75 and a height of 10; zoom mode replaces both.
  world.Step(1, 9.0f);
  EXPECT_NEAR(f.sceneCamera->fieldOfView, 45, 1e-4);
  EXPECT_NEAR(f.Object().Position().y, 4, 1e-4);
}

}  // namespace
}  // namespace pt
