// A kinematic body's velocity, which the solver gives to what it pushes, comes from how far
// game code moved it over the last step.

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestUtil.h"
#include "tests/support/Steps.h"

namespace pt {
namespace {

using testing::Solid;

TEST(KinematicTest, VelocityIsTheLastStepsMoveAndZeroOnceLeftStill) {
  PhysicsWorld world;
  BodyId crate = world.CreateBody(Solid(Shape::Box({1, 1, 1}), {0, 0.5f, 0}, Motion::Kinematic));
  float x = 0;
  auto move = [&](int steps) {
    for (int i = 0; i < steps; i++) {
      x += 0.06f;
      world.SetPose(crate, {{x, 0.5f, 0}, Quat::Euler(0, 10.0f * x, 0)});
      world.Step(kFixedStep);
    }
  };
  move(5);
  EXPECT_NEAR(world.Velocity(crate).x, 3.0f, 1e-3f);
  // Left where it is, it stops at once, and stays stopped.
  for (int i = 0; i < 3; i++) {
    world.Step(kFixedStep);
    EXPECT_EQ(world.Velocity(crate), Vec3{});
  }
  move(1);
  EXPECT_NEAR(world.Velocity(crate).x, 3.0f, 1e-3f);
  world.Step(kFixedStep);
  EXPECT_EQ(world.Velocity(crate), Vec3{});
}

}  // namespace
}  // namespace pt
