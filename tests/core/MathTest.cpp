/*
 * Pins down the rotation conventions and the angle damping of the engine's math. Angles are in
 * degrees, and a yaw of 90 turns forward to +x. Rotations are checked by turning a vector or
 * reading Euler angles back, since q and -q are the same rotation and comparing their components
 * could fail. The damping check feeds each angle and velocity into the next call.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace pt {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, YawNinetyFacesPlusX) {
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
  ExpectNear(Quat::Euler(0, 0, 0) * Vec3::Forward(), Vec3::Forward());
  // Positive pitch looks down.
  EXPECT_LT((Quat::Euler(30, 0, 0) * Vec3::Forward()).y, 0);
}

TEST(Math, EulerRoundTripsInZeroTo360) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},    {{0, -90, 0}, {0, 270, 0}},
      {{0, 360, 0}, {0, 0, 0}},     {{0, 359.99995f, 0}, {0, 0, 0}}, {{45, 200, 0}, {45, 200, 0}},
      {{-30, 0, 10}, {330, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << " " << c.in.y << " " << c.in.z);
    // A result of 359.99995 would miss the expected 0 by almost 360, so EulerAngles has to return
    // 0 there; likewise -30 comes back as 330.
    ExpectNear(Quat::Euler(c.in).EulerAngles(), c.out, 2e-3f);
  }
}

TEST(Math, RollThenPitchThenYaw) {
  Quat q = Quat::Euler(30, 40, 50);
  Quat manual = Quat::AngleAxis(40, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()) *
                Quat::AngleAxis(50, Vec3::Forward());
  // The right-hand factor acts first, so the product rolls, then pitches, then yaws.
  ExpectNear(q * Vec3{1, 2, 3}, manual * Vec3{1, 2, 3});
}

TEST(Math, LookRotationPointsForward) {
  for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 1, 1}, Vec3{-2, 0, 3}}) {
    ExpectNear(Quat::LookRotation(dir) * Vec3::Forward(), dir.Normalized());
  }
  EXPECT_NEAR(Quat::LookRotation({1, 0, 0}).EulerAngles().y, 90, 1e-3f);
}

TEST(Math, RotateTowardsStopsAtTarget) {
  Quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
  // The step limit is in degrees: 30 covers a third of the way, while 300 exceeds the 90 left and
  // stops at the target.
  EXPECT_NEAR(Quat(RotateTowards(a, b, 30)).EulerAngles().y, 30, 1e-3f);
  EXPECT_NEAR(Quat(RotateTowards(a, b, 300)).EulerAngles().y, 90, 1e-3f);
}

// The officer's body turns with this: the shorter way round through 0 / 360, never past the
// target, and not at all while time stands still.
TEST(Math, SmoothDampAngleTurnsTheShorterWayWithoutOvershoot) {
  struct Case {
    float from, to, arrives;  // arrives: the target as reached, not wrapped
  } cases[] = {{350, 10, 370}, {10, 350, -10}, {0, 90, 90}, {90, 0, 0}, {0, 180, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    float angle = c.from, velocity = 0;
    EXPECT_EQ(SmoothDampAngle(angle, c.to, velocity, 0.1f, 0), c.from);
    // Flips both comparisons for a falling angle: from 10 to 350 it goes down to -10, so next -
    // angle is negative until multiplied by -1.
    float sign = c.arrives > c.from ? 1.0f : -1.0f;
    for (int i = 0; i < 200; ++i) {
      float next = SmoothDampAngle(angle, c.to, velocity, 0.1f, 0.02f);
      EXPECT_GE((next - angle) * sign, 0) << "step " << i;
      EXPECT_LE((next - c.arrives) * sign, 0) << "step " << i;
      angle = next;
    }
    EXPECT_NEAR(angle, c.arrives, 1e-3f);
    EXPECT_NEAR(velocity, 0, 1e-2f);
  }
}

}  // namespace
}  // namespace pt
