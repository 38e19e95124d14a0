// Physics bodies drawn between fixed steps (no window needed).

#include <gtest/gtest.h>

#include "app/desktop/BodyInterpolation.h"
#include "app/desktop/DesktopApp.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/World.h"

namespace pt {
namespace {

TEST(DesktopInterpolation, AFallingBodyIsDrawnBetweenItsLastTwoSteps) {
  test::World world;
  InstallDesktop(world.runtime);
  SceneObject* ball = nullptr;
  world.Load([&](Scene& scene) {
    ball = &scene.CreateObject("Ball");
    ball->SetPosition({0, 20, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
  });
  Scene& scene = world.scene();
  // 144 Hz frames against 50 Hz steps: most frames take no step.
  const float dt = 1.0f / 144;
  BodyInterpolation& bodies = scene.Service<BodyInterpolation>();
  world.Step(3, dt);  // the first step
  float lastDrawn = ball->Position().y, lastReal = lastDrawn, previousStep = lastDrawn;
  int framesWithoutStep = 0, smoothFrames = 0;
  for (int i = 0; i < 60; ++i) {
    world.Step(1, dt);
    bodies.PrepareDraw();
    Vec3 p;
    Quat r;
    ASSERT_TRUE(bodies.DrawPose(*ball, p, r)) << i;
    float real = ball->Position().y;
    if (real != lastReal) previousStep = lastReal;
    // Never ahead of the body, never behind its previous step, always on the way down.
    EXPECT_GE(p.y, real - 1e-5f);
    EXPECT_LE(p.y, previousStep + 1e-5f);
    EXPECT_LE(p.y, lastDrawn + 1e-5f);
    if (real == lastReal) {
      ++framesWithoutStep;
      if (p.y < lastDrawn) ++smoothFrames;
    }
    lastDrawn = p.y;
    lastReal = real;
  }
  EXPECT_GT(framesWithoutStep, 20);
  // The drawn body keeps falling in frames where the simulation stood still.
  EXPECT_GT(smoothFrames, framesWithoutStep * 3 / 4);

  // A teleport by game code is drawn at once, not eased into.
  ball->SetPosition({5, 3, 0});
  bodies.PrepareDraw();
  Vec3 p;
  Quat r;
  EXPECT_FALSE(bodies.DrawPose(*ball, p, r));
}

}  // namespace
}  // namespace pt
