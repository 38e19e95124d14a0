// The character mover (slide, ledge, grounded, layers, depenetration) and the sphere overlap.

#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestUtil.h"
#include "tests/support/Steps.h"

namespace pt {
namespace {

using testing::Solid;
using testing::Trigger;

MoverDef Officer(Vec3 feet, int layer = 0) {
  MoverDef m;
  m.radius = 0.5f;
  m.height = 2;
  m.center = {0, 1, 0};
  m.position = feet;
  m.layer = layer;
  m.owner = 100;
  return m;
}

// The walk-then-fall frame a player runs: walk, and when not grounded fall under gravity.
struct Walker {
  PhysicsWorld& world;
  BodyId mover;
  Vec3 fallVelocity;
  void Frame(Vec3 walkVelocity) {
    if (walkVelocity != Vec3{}) world.Move(mover, walkVelocity * kFixedStep);
    if (!world.IsGrounded(mover)) {
      fallVelocity += world.Gravity() * kFixedStep;
      world.Move(mover, fallVelocity * kFixedStep);
    } else {
      fallVelocity = {};
    }
  }
  Vec3 Feet() const { return world.GetPose(mover).position; }
};

TEST(MoverTest, SlidesAlongWall) {
  PhysicsWorld world;
  testing::AddGround(world);
  world.CreateBody(Solid(Shape::Box({1, 3, 20}), {2.5f, 1.5f, 0}));  // face at x = 2
  BodyId mover = world.CreateMover(Officer({0, 0.01f, 0}));
  Walker w{world, mover, {}};
  float maxX = 0;
  for (int i = 0; i < 50; i++) {
    w.Frame({2, 0, 2});
    maxX = std::max(maxX, w.Feet().x);
    ASSERT_TRUE(world.IsGrounded(mover)) << "frame " << i;
  }
  Vec3 feet = w.Feet();
  EXPECT_LE(maxX, 1.5f) << "into the wall";
  EXPECT_NEAR(feet.x, 1.49f, 0.01f);
  // Sliding keeps the whole tangential part of every step.
  EXPECT_NEAR(feet.z, 2.0f, 0.02f);
  EXPECT_NEAR(feet.y, 0.01f, 0.005f);
}

// Queries between steps see a body where it was last put, not where the last step left it.
TEST(MoverTest, QueriesSeeBodiesMovedSinceTheStep) {
  PhysicsWorld world;
  testing::AddGround(world);
  BodyId wall = world.CreateBody(Solid(Shape::Box({1, 3, 20}), {20, 1.5f, 0}));
  BodyId mover = world.CreateMover(Officer({0, 0.01f, 0}));
  world.Step(kFixedStep);
  world.SetPose(wall, {{2.5f, 1.5f, 0}, Quat::Identity()});  // face at x = 2
  std::vector<BodyId> found;
  world.SphereOverlap({2.5f, 1.5f, 0}, 0.2f, ~0u, found);
  EXPECT_EQ(found, std::vector<BodyId>{wall});
  world.Move(mover, {3, 0, 0});
  EXPECT_NEAR(world.GetPose(mover).position.x, 1.5f, 0.01f) << "walked through the moved wall";
}

TEST(MoverTest, FallsOffLedgeAndLandsOnce) {
  PhysicsWorld world;
  testing::AddGround(world);
  world.CreateBody(Solid(Shape::Box({4, 0.5f, 4}), {-2, 0.25f, 0}));  // ledge top 0.5, edge x 0
  BodyId mover = world.CreateMover(Officer({-1, 0.51f, 0}));
  Walker w{world, mover, {}};
  w.Frame({});
  ASSERT_TRUE(world.IsGrounded(mover));
  int airborne = 0, landings = 0;
  bool wasGrounded = true;
  for (int i = 0; i < 100; i++) {
    w.Frame({2, 0, 0});
    bool g = world.IsGrounded(mover);
    airborne += !g;
    landings += g && !wasGrounded;
    wasGrounded = g;
  }
  EXPECT_EQ(landings, 1);
  // A free fall of 0.5 m takes 16 frames; the capsule's round bottom first rolls a little way
  // down the ledge's edge while still grounded, which shortens the fall.
  EXPECT_GE(airborne, 8);
  EXPECT_LE(airborne, 17);
  EXPECT_TRUE(world.IsGrounded(mover));
  EXPECT_NEAR(w.Feet().y, 0.01f, 0.01f);
  EXPECT_GT(w.Feet().x, 2.5f);
}

TEST(MoverTest, StartsInAirUngroundedUntilLanding) {
  PhysicsWorld world;
  testing::AddGround(world);
  BodyId mover = world.CreateMover(Officer({0, 1, 0}));
  Walker w{world, mover, {}};
  EXPECT_FALSE(world.IsGrounded(mover));
  int frames = 0;
  while (!world.IsGrounded(mover) && frames < 100) {
    w.Frame({});
    frames++;
  }
  // 1 m takes 0.45 s: about 23 frames.
  EXPECT_NEAR(frames, 23, 2);
  EXPECT_NEAR(w.Feet().y, 0.01f, 0.01f);
}

struct LayerCase {
  const char* name;
  bool tableBlocks;
  bool crateTrigger;
  bool crateEnabled;
  bool blocked;
};
void PrintTo(const LayerCase& c, std::ostream* os) {
  *os << c.name;
}

class MoverLayerTest : public ::testing::TestWithParam<LayerCase> {};

// The mover stops at solids the layer table lets block it, and walks through the rest
// (coins and loose handcuffs), through triggers and through switched-off colliders.
TEST_P(MoverLayerTest, BlockedOnlyByTableSolids) {
  const LayerCase& c = GetParam();
  PhysicsWorld world;
  const int player = 1, coin = 2;
  CollisionTable table;
  table.SetCollides(player, coin, c.tableBlocks);
  world.SetCollisionTable(table);
  testing::AddGround(world);
  BodyDef crate = Solid(Shape::Box({0.4f, 1, 0.4f}), {2, 0.5f, 0});
  crate.layer = coin;
  crate.trigger = c.crateTrigger;
  crate.enabled = c.crateEnabled;
  world.CreateBody(crate);
  BodyId mover = world.CreateMover(Officer({0, 0.01f, 0}, player));
  for (int i = 0; i < 50; i++) world.Move(mover, {2 * kFixedStep, 0, 0});
  float x = world.GetPose(mover).position.x;
  if (c.blocked) {
    EXPECT_NEAR(x, 2 - 0.2f - 0.5f - 0.01f, 0.01f);
  } else {
    EXPECT_NEAR(x, 2.0f, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Layers, MoverLayerTest,
                         ::testing::Values(LayerCase{"TableBlocks", true, false, true, true},
                                           LayerCase{"TableLetsThrough", false, false, true, false},
                                           LayerCase{"Trigger", true, true, true, false},
                                           LayerCase{"Disabled", true, false, false, false}),
                         [](const ::testing::TestParamInfo<LayerCase>& info) {
                           return std::string(info.param.name);
                         });

// A crate spawned overlapping the mover pushes it out at its next move.
TEST(MoverTest, DepenetratesFromSpawnedSolid) {
  PhysicsWorld world;
  testing::AddGround(world);
  BodyId mover = world.CreateMover(Officer({0, 0.01f, 0}));
  world.CreateBody(Solid(Shape::Box({1, 2, 1}), {0.8f, 1, 0}));  // face at x = 0.3
  world.Move(mover, {});
  EXPECT_NEAR(world.GetPose(mover).position.x, 0.3f - 0.5f, 0.02f);
  EXPECT_TRUE(world.IsGrounded(mover));
}

// The officer (radius 0.4) walks into a box near one of its vertical edges, pushing at a
// slant: he slides along the face and rounds the edge, never wedged on it. The whole layout
// turns by a yaw so that contact normals take many different values.
TEST(MoverTest, RoundsConvexCornersFromEveryAngle) {
  const float speed = 5, radius = 0.4f;
  const Vec3 half{1, 1, 2};  // the corner rounded is at local (1, 2)
  for (float yaw : {0.0f, 17.0f, 45.0f, 90.0f, 133.0f, 201.0f, 268.5f, 312.0f}) {
    Quat turn = Quat::Euler(0, yaw, 0);
    for (float gap : {0.01f, 0.0f}) {
      for (float before : {0.5f, 0.03f, 0.02f, 0.0f, -0.02f}) {  // short of the edge, along z
        for (float slant : {3.0f, 8.0f, 20.0f, 50.0f, 85.0f}) {  // off the face's normal
          SCOPED_TRACE(::testing::Message() << "yaw " << yaw << " gap " << gap << " before "
                                            << before << " slant " << slant);
          PhysicsWorld world;
          testing::AddGround(world);
          BodyDef box = Solid(Shape::Box(half * 2), {0, 1, 0});
          box.pose.rotation = turn;
          world.CreateBody(box);
          MoverDef m = Officer(turn * Vec3{half.x + radius + gap, 0.01f, half.z - before});
          m.radius = radius;
          BodyId mover = world.CreateMover(m);
          float a = slant * kDegToRad;
          Vec3 walk = turn * Vec3{-std::cos(a), 0, std::sin(a)} * speed;
          Walker w{world, mover, {}};
          w.Frame({});
          float travelled = 0, longestStall = 0, stall = 0, deepest = 1;
          for (int i = 0; i < 50; i++) {
            Vec3 was = w.Feet();
            w.Frame(walk);
            Vec3 step = w.Feet() - was;
            step.y = 0;
            travelled += step.Length();
            stall =
                step.Length() < 0.2f * speed * std::sin(a) * kFixedStep ? stall + kFixedStep : 0;
            longestStall = std::max(longestStall, stall);
            Vec3 local = turn.Inverse() * (w.Feet() + Vec3{0, 1, 0});
            deepest = std::min(deepest, testing::ShapeBoxDistance(Shape::Capsule(radius, 2), local,
                                                                  {0, 1, 0}, half * 2));
          }
          // Along the face he keeps the tangential part of the push; past the edge, all of it.
          EXPECT_GE(travelled, 0.9f * speed * std::sin(a) * 50 * kFixedStep);
          EXPECT_LT(longestStall, 0.05f);
          // Bullet rounds a box's edges by its margin, 0.04 m.
          EXPECT_GE(deepest, -0.02f);
        }
      }
    }
  }
}

// Where the officer once stood wedged for good: touching the car's rounded edge, one step short
// of its corner, pushing almost straight into the side. Every slide along the edge starts in
// contact with it.
TEST(MoverTest, SlidesOnFromTouchingARoundedEdge) {
  PhysicsWorld world;
  testing::AddGround(world);
  world.CreateBody(Solid(Shape::Box({2, 1.3f, 4}), {-10, 0.65f, -6}));  // x -11..-9, z -8..-4
  MoverDef m = Officer({});
  m.radius = 0.4f;
  m.center = {};
  m.position = {-0x1.133202p+3f, 0x1.028f5cp+0f, -0x1.0189dp+2f};  // (-8.6, 1.01, -4.024)
  BodyId mover = world.CreateMover(m);
  const Vec3 step{-0x1.5243b8p-5f, 0, 0x1.6d5856p-8f};  // 2.5 m/s, 8 degrees off the side's normal
  Vec3 start = world.GetPose(mover).position;
  for (int i = 0; i < 30; i++) world.Move(mover, step);
  Vec3 end = world.GetPose(mover).position;
  // Around the corner: along +z and then on toward -x, the push's whole length once past.
  EXPECT_GT(end.z, -4 + 0.2f);
  EXPECT_LT(end.x, start.x - 0.2f);
}

struct OverlapCase {
  const char* name;
  std::vector<const char*> maskLayers;
  std::vector<const char*> expected;  // body names, in creation order
};
void PrintTo(const OverlapCase& c, std::ostream* os) {
  *os << c.name;
}

class SphereOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// The overlap sees solids and triggers on its mask's layers, enabled ones only, by exact shape.
TEST_P(SphereOverlapTest, SeesOnlyMaskLayersTriggersIncluded) {
  const OverlapCase& c = GetParam();
  PhysicsWorld world;
  LayerTable layers;
  layers.Set({"Default", "Zone", "Npc"});
  struct Named {
    const char* name;
    BodyId id;
  };
  auto on = [&](BodyDef d, const char* layer) {
    d.layer = layers.IndexOf(layer);
    return d;
  };
  std::vector<Named> bodies;
  bodies.push_back({"wall", world.CreateBody(Solid(Shape::Box({1, 1, 1}), {1.2f, 0, 0}))});
  bodies.push_back(
      {"zone", world.CreateBody(on(Trigger(Shape::Box({2, 2, 2}), {0, 0, -1.5f}), "Zone"))});
  bodies.push_back(
      {"npc", world.CreateBody(
                  on(Solid(Shape::Capsule(0.3f, 2), {-1.2f, 0, 0}, Motion::Kinematic), "Npc"))});
  BodyDef off = on(Solid(Shape::Sphere(0.3f), {0, 0, 1}), "Npc");
  off.enabled = false;
  bodies.push_back({"switchedOff", world.CreateBody(off)});
  // 0.01 m beyond the sphere's reach.
  bodies.push_back(
      {"farNpc", world.CreateBody(on(Solid(Shape::Sphere(0.3f), {0, 1.31f, 0}), "Npc"))});

  std::vector<BodyId> found;
  uint32_t mask = 0;
  for (const char* l : c.maskLayers) mask |= 1u << layers.IndexOf(l);
  world.SphereOverlap({0, 0, 0}, 1.0f, mask, found);
  std::vector<std::string> names;
  for (BodyId id : found) {
    for (const Named& n : bodies) {
      if (n.id == id) names.push_back(n.name);
    }
  }
  EXPECT_EQ(names, std::vector<std::string>(c.expected.begin(), c.expected.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, SphereOverlapTest,
    ::testing::Values(OverlapCase{"DefaultOnly", {"Default"}, {"wall"}},
                      OverlapCase{"ZoneTrigger", {"Zone"}, {"zone"}},
                      OverlapCase{"NpcOnly", {"Npc"}, {"npc"}},
                      OverlapCase{"All", {"Default", "Zone", "Npc"}, {"wall", "zone", "npc"}},
                      OverlapCase{"Nothing", {}, {}}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pt
