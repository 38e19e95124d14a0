// Hinge chains, joints leaving with their bodies, and a coin coming to rest.

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestUtil.h"
#include "tests/support/Steps.h"

namespace pt {
namespace {

using testing::Solid;

constexpr int kLinks = 9;

// A kinematic hook, nine 0.2 m links hinged one below the other (axes alternating x and z),
// and a kinematic weight holding the last link's origin, as a rope is built.
struct Chain {
  PhysicsWorld world;
  BodyId hook =
      world.CreateBody(Solid(Shape::Box({0.1f, 0.1f, 0.1f}), {0, 3, 0}, Motion::Kinematic));
  BodyId weight;
  std::vector<BodyId> links;
  std::vector<JointId> joints;

  Chain() {
    BodyId prev = hook;
    for (int k = 0; k < kLinks; k++) {
      BodyDef d =
          Solid(Shape::Box({0.1f, 0.2f, 0.1f}), {0, 2.9f - 0.2f * float(k), 0}, Motion::Dynamic);
      d.mass = 0.1f;
      BodyId link = world.CreateBody(d);
      HingeDef h;
      h.body = link;
      h.connected = prev;
      h.anchor = {0, 0.1f, 0};
      h.axis = k % 2 == 0 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
      joints.push_back(world.AddHinge(h));
      links.push_back(link);
      prev = link;
    }
    weight = world.CreateBody(Solid(Shape::Box({0.1f, 0.1f, 0.1f}),
                                    world.GetPose(links.back()).position, Motion::Kinematic));
    HingeDef end;
    end.body = weight;
    end.connected = links.back();
    end.autoConfigureConnectedAnchor = false;
    joints.push_back(world.AddHinge(end));
  }

  float MaxJointError() const {
    float worst = 0;
    for (JointId j : joints) {
      Vec3 a, b;
      world.JointAnchors(j, a, b);
      worst = std::max(worst, Distance(a, b));
    }
    return worst;
  }

  // Moves the weight in a straight line to target over seconds, stepping; worst joint error.
  float MoveWeight(Vec3 target, float seconds) {
    Vec3 start = world.GetPose(weight).position;
    int steps = int(seconds / kFixedStep);
    float worst = 0;
    for (int i = 1; i <= steps; i++) {
      world.SetPose(weight, {Lerp(start, target, float(i) / float(steps)), {}});
      world.Step(kFixedStep);
      worst = std::max(worst, MaxJointError());
    }
    return worst;
  }
};

TEST(HingeChainTest, NineLinksStayJoinedWhileEndsMoveApartAndBack) {
  Chain c;
  ASSERT_EQ(c.world.JointCount(), kLinks + 1);
  EXPECT_LT(c.MaxJointError(), 1e-4f);
  // The weight holds the last link's origin, at most 1.7 m from the hook.
  Vec3 hook = c.world.GetPose(c.hook).position;
  float slack = c.MoveWeight(hook + Vec3{0.7f, -0.5f, 0}, 1.0f);
  float settle = c.MoveWeight(hook + Vec3{0.7f, -0.5f, 0}, 1.0f);
  float apart = c.MoveWeight(hook + Vec3{1.5f, -0.5f, 0.3f}, 1.0f);
  float back = c.MoveWeight(hook + Vec3{0.7f, -0.5f, 0}, 1.0f);
  float rest = c.MoveWeight(hook + Vec3{0.7f, -0.5f, 0}, 1.0f);
  EXPECT_LT(slack, 0.05f);
  EXPECT_LT(settle, 0.05f);
  EXPECT_LT(apart, 0.05f);
  EXPECT_LT(back, 0.05f);
  EXPECT_LT(rest, 0.02f);
  for (BodyId link : c.links) {
    Vec3 p = c.world.GetPose(link).position;
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

// Removing either body of a joint removes the joint; the rest of the chain lets go there.
TEST(HingeChainTest, JointGoesWithItsBody) {
  for (bool removeConnected : {false, true}) {
    SCOPED_TRACE(removeConnected ? "connected body removed" : "joint's own body removed");
    Chain c;
    // Joint 4 joins link 4 (its body) to link 3 (connected).
    JointId j = c.joints[4];
    BodyId gone = removeConnected ? c.links[3] : c.links[4];
    c.world.RemoveBody(gone);
    EXPECT_FALSE(c.world.IsValid(j));
    // Each link is in two joints (to the one above and the one below): both go.
    EXPECT_EQ(c.world.JointCount(), kLinks + 1 - 2);
    // Hold the weight still: the links above the gap still hang from the hook.
    for (int i = 0; i < 50; i++) c.world.Step(kFixedStep);
    EXPECT_NEAR(c.world.GetPose(c.links[0]).position.y, 2.9f, 0.05f);
    EXPECT_LT(c.MaxJointError(), 0.05f);
  }
}

// A 10 g coin dropped tilted and sliding comes to rest flat on the ground and falls asleep.
TEST(CoinTest, DroppedCylinderRestsFlat) {
  PhysicsWorld world;
  testing::AddGround(world);
  BodyDef coin = Solid(Shape::Cylinder(0.1f, 0.02f), {0, 1, 0}, Motion::Dynamic);
  coin.mass = 0.01f;
  coin.pose.rotation = Quat::AngleAxis(35, Vec3::Forward());
  BodyId id = world.CreateBody(coin);
  world.SetVelocity(id, {1, 0, 0});
  float lowest = 1;
  int steps = 0;
  for (; steps < 400 && !world.IsSleeping(id); steps++) {
    world.Step(kFixedStep);
    lowest = std::min(lowest, world.GetPose(id).position.y);
  }
  EXPECT_TRUE(world.IsSleeping(id)) << "still moving after " << steps * kFixedStep << " s";
  Pose p = world.GetPose(id);
  EXPECT_NEAR(p.position.y, 0.01f, 0.002f);
  Vec3 up = p.rotation * Vec3::Up();
  EXPECT_GT(up.y, 0.9998f) << "tilted " << std::acos(up.y) * kRadToDeg << " degrees";
  EXPECT_GT(lowest, -0.05f) << "went through the ground on impact";
}

}  // namespace
}  // namespace pt
