// Trigger enter / step / exit at the fixed step, against analytic overlap and through
// disable, removal and spawning.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestUtil.h"
#include "tests/support/Steps.h"

namespace pt {
namespace {

using testing::Phases;
using testing::Solid;
using testing::Trigger;

// How the moving side is driven each step.
enum class Drive { SetPose, Mover };

struct PassCase {
  const char* name;
  Shape solid;
  Motion solidMotion;
  Drive drive;
  Vec3 solidStart, solidVelocity;
  Vec3 triggerSize;
  Motion triggerMotion;
  Vec3 triggerStart, triggerVelocity;
  int steps;
  int expectedOverlapSteps;  // -1: only compare with the analytic truth
};
void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.name;
}

class TriggerPassTest : public ::testing::TestWithParam<PassCase> {};

// Each step: both sides move to their pose of step k, the world steps, and the events of that
// step must match the analytic overlap at those poses exactly (enter on the first overlapping
// step, step on every overlapping one, exit on the first step without).
TEST_P(TriggerPassTest, EventsFollowAnalyticOverlap) {
  const PassCase& c = GetParam();
  PhysicsWorld world;
  BodyId trigger = world.CreateBody(
      Trigger(Shape::Box(c.triggerSize), c.triggerStart, c.triggerMotion, /*owner=*/1));
  BodyId solid;
  Vec3 moverCenter{0, c.solid.height * 0.5f, 0};
  if (c.drive == Drive::Mover) {
    MoverDef m;
    m.radius = c.solid.radius;
    m.height = c.solid.height;
    m.center = moverCenter;
    m.position = c.solidStart - moverCenter;
    m.owner = 2;
    solid = world.CreateMover(m);
  } else {
    solid = world.CreateBody(Solid(c.solid, c.solidStart, c.solidMotion, /*owner=*/2));
  }

  std::vector<TriggerEvent> events;
  bool before = false;
  int overlapSteps = 0;
  for (int k = 1; k <= c.steps; k++) {
    Vec3 solidPos = c.solidStart + c.solidVelocity * (kFixedStep * float(k));
    Vec3 triggerPos = c.triggerStart + c.triggerVelocity * (kFixedStep * float(k));
    if (c.drive == Drive::Mover) {
      world.Move(solid, c.solidVelocity * kFixedStep);
      solidPos = world.GetPose(solid).position + moverCenter;
    } else if (c.solidVelocity != Vec3{}) {
      world.SetPose(solid, {solidPos, {}});
    }
    if (c.triggerVelocity != Vec3{}) world.SetPose(trigger, {triggerPos, {}});
    world.Step(kFixedStep);
    world.TakeEvents(events);

    float d = testing::ShapeBoxDistance(c.solid, solidPos, triggerPos, c.triggerSize);
    ASSERT_GT(std::fabs(d), 1e-3f) << "case too close to touching at step " << k;
    bool now = d < 0;
    std::string expected = now ? (before ? "s" : "Es") : (before ? "x" : "");
    ASSERT_EQ(Phases(events), expected) << "step " << k << ", distance " << d;
    for (const TriggerEvent& e : events) {
      EXPECT_EQ(e.trigger, trigger);
      EXPECT_EQ(e.other, solid);
      EXPECT_EQ(e.triggerOwner, 1u);
      EXPECT_EQ(e.otherOwner, 2u);
    }
    overlapSteps += now;
    before = now;
  }
  if (c.expectedOverlapSteps >= 0) {
    EXPECT_EQ(overlapSteps, c.expectedOverlapSteps);
  }
}

const Shape kCapsule = Shape::Capsule(0.5f, 2.0f);
const Shape kBall = Shape::Sphere(0.3f);
const Shape kCrate = Shape::Box({0.6f, 0.6f, 0.6f});

// clang-format off
// name, solid shape, its motion, how it is driven, its start and velocity, trigger size, the
// trigger's motion, start and velocity, steps, overlapping steps (-1: the analytic count only).
INSTANTIATE_TEST_SUITE_P(Passes, TriggerPassTest, ::testing::Values(
    // 3 m/s through a 2 m box: overlap while |x| < 1.5, i.e. 1.5 m / 0.06 m per step.
    PassCase{"CapsulePass", kCapsule, Motion::Kinematic, Drive::SetPose,
             {-4.01f, 1, 0}, {3, 0, 0}, {2, 2, 2}, Motion::Static, {0, 1, 0}, {}, 150, 50},
    PassCase{"MoverWalksThrough", kCapsule, Motion::Kinematic, Drive::Mover,
             {-4.01f, 1, 0}, {3, 0, 0}, {2, 2, 2}, Motion::Static, {0, 1, 0}, {}, 150, 50},
    PassCase{"StaticTeleported", kCrate, Motion::Static, Drive::SetPose,
             {-3.005f, 1, 0.2f}, {2, 0, 0}, {2, 2, 2}, Motion::Static, {0, 1, 0}, {}, 150, -1},
    // Passes the box's corner 0.1 m away: the bounding boxes overlap, the shapes never do.
    PassCase{"GrazesCornerNoEvents", kCapsule, Motion::Kinematic, Drive::SetPose,
             {-1, 1, 3.8485f}, {3, 0, -3}, {2, 2, 2}, Motion::Static, {0, 1, 0}, {}, 100, 0},
    PassCase{"ThinTriggerFast", kBall, Motion::Kinematic, Drive::SetPose,
             {-2.01f, 1, 0}, {15, 0, 0}, {0.1f, 2, 2}, Motion::Static, {0, 1, 0}, {}, 20, -1},
    PassCase{"StandsStillInside", kCapsule, Motion::Kinematic, Drive::SetPose,
             {0.2f, 1, 0}, {}, {2, 2, 2}, Motion::Static, {0, 1, 0}, {}, 10, 10},
    PassCase{"StaticInsideStatic", kCrate, Motion::Static, Drive::SetPose,
             {0.2f, 1, 0}, {}, {2, 2, 2}, Motion::Static, {0, 1, 0}, {}, 10, 10},
    PassCase{"TriggerSweepsOverStatic", kBall, Motion::Static, Drive::SetPose,
             {0, 0.3f, 0}, {}, {1, 1, 1}, Motion::Kinematic, {-3.005f, 0.5f, 0}, {2.5f, 0, 0},
             120, -1}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });
// clang-format on

// One trigger (owner 1) with one solid (owner 2) standing inside it.
struct InsideFixture {
  PhysicsWorld world;
  BodyId trigger = world.CreateBody(Trigger(Shape::Box({2, 2, 2}), {0, 1, 0}, Motion::Static, 1));
  BodyId solid =
      world.CreateBody(Solid(Shape::Capsule(0.5f, 2), {0.3f, 1, 0}, Motion::Kinematic, 2));
  std::vector<TriggerEvent> events;
  std::string StepPhases(int steps) {
    std::string s;
    for (int i = 0; i < steps; i++) {
      world.Step(kFixedStep);
      world.TakeEvents(events);
      s += Phases(events) + "|";
    }
    return s;
  }
  std::string Pending() {
    world.TakeEvents(events);
    return Phases(events);
  }
};

struct BreakCase {
  const char* name;
  bool onTrigger;
  bool remove;
};
void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << c.name;
}

class TriggerBreakTest : public ::testing::TestWithParam<BreakCase> {};

// Switching either side off or removing it reports one exit at once; nothing follows; a
// collider switched back on enters again at the next step.
TEST_P(TriggerBreakTest, ExitAtOnceThenSilence) {
  const BreakCase& c = GetParam();
  InsideFixture f;
  ASSERT_EQ(f.StepPhases(3), "Es|s|s|");
  BodyId target = c.onTrigger ? f.trigger : f.solid;
  if (c.remove) {
    f.world.RemoveBody(target);
    EXPECT_FALSE(f.world.IsValid(target));
  } else {
    f.world.SetEnabled(target, false);
  }
  ASSERT_EQ(f.Pending(), "x");
  EXPECT_EQ(f.events[0].trigger, f.trigger);
  EXPECT_EQ(f.events[0].other, f.solid);
  EXPECT_EQ(f.events[0].triggerOwner, 1u);
  EXPECT_EQ(f.events[0].otherOwner, 2u);
  EXPECT_FALSE(f.world.AreTouching(f.trigger, f.solid));
  EXPECT_EQ(f.StepPhases(3), "|||");
  if (!c.remove) {
    f.world.SetEnabled(target, true);
    EXPECT_EQ(f.Pending(), "");
    EXPECT_EQ(f.StepPhases(2), "Es|s|");
  }
}

INSTANTIATE_TEST_SUITE_P(Breaks, TriggerBreakTest,
                         ::testing::Values(BreakCase{"DisableTrigger", true, false},
                                           BreakCase{"DisableSolid", false, false},
                                           BreakCase{"RemoveTrigger", true, true},
                                           BreakCase{"RemoveSolid", false, true}),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                           return std::string(info.param.name);
                         });

// Changing a body's layer, motion or size while it overlaps keeps the pair: steps go on, with
// no exit and no second enter.
TEST(TriggerKeepTest, ChangesThatKeepThePair) {
  struct Change {
    const char* name;
    void (*apply)(PhysicsWorld&, BodyId solid);
  } changes[] = {
      {"layer", [](PhysicsWorld& w, BodyId s) { w.SetLayer(s, 3); }},
      {"to dynamic", [](PhysicsWorld& w, BodyId s) { w.SetMotion(s, Motion::Dynamic); }},
      {"size", [](PhysicsWorld& w, BodyId s) { w.SetShape(s, Shape::Capsule(0.6f, 2), {}); }},
      {"gravity off", [](PhysicsWorld& w, BodyId s) { w.SetGravityEnabled(s, false); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    InsideFixture f;
    ASSERT_EQ(f.StepPhases(2), "Es|s|");
    c.apply(f.world, f.solid);
    EXPECT_EQ(f.Pending(), "");
    EXPECT_EQ(f.StepPhases(2), "s|s|");
  }
}

// A collider spawned inside a trigger and switched off before any step never enters, whether
// it was created off or switched off right after, on either side.
TEST(TriggerSpawnTest, SpawnedInsideAndDisabledAtOnceNeverEnters) {
  for (bool spawnTrigger : {false, true}) {
    for (bool createdOff : {false, true}) {
      SCOPED_TRACE(std::string(spawnTrigger ? "trigger" : "solid") +
                   (createdOff ? " created off" : " switched off"));
      PhysicsWorld world;
      BodyDef t = Trigger(Shape::Box({2, 2, 2}), {0, 1, 0}, Motion::Static, 1);
      BodyDef s = Solid(Shape::Sphere(0.5f), {0, 1, 0}, Motion::Kinematic, 2);
      BodyDef& spawned = spawnTrigger ? t : s;
      spawned.enabled = !createdOff;
      BodyId trigger = world.CreateBody(t);
      BodyId solid = world.CreateBody(s);
      world.SetEnabled(spawnTrigger ? trigger : solid, false);
      std::vector<TriggerEvent> events;
      for (int i = 0; i < 5; i++) {
        world.Step(kFixedStep);
        world.TakeEvents(events);
        EXPECT_EQ(Phases(events), "") << "step " << i + 1;
      }
    }
  }
}

// A dynamic crate that has come to rest (asleep) is still seen by a trigger moving over it.
TEST(TriggerRestingTest, RestingSolidInsideMovingTriggerEnters) {
  PhysicsWorld world;
  testing::AddGround(world);
  BodyId crate = world.CreateBody(Solid(kCrate, {0, 0.35f, 0}, Motion::Dynamic, 2));
  int settle = 0;
  while (!world.IsSleeping(crate) && settle < 500) {
    world.Step(kFixedStep);
    settle++;
  }
  ASSERT_TRUE(world.IsSleeping(crate)) << "crate never came to rest";
  Vec3 rest = world.GetPose(crate).position;

  Vec3 size{1, 1, 1};
  Vec3 start{-3.005f, 0.5f, 0};
  BodyId trigger = world.CreateBody(Trigger(Shape::Box(size), start, Motion::Kinematic, 1));
  std::vector<TriggerEvent> events;
  std::string phases;
  int expectedSteps = 0;
  for (int k = 1; k <= 150; k++) {
    Vec3 p = start + Vec3{2.0f * kFixedStep * float(k), 0, 0};
    world.SetPose(trigger, {p, {}});
    world.Step(kFixedStep);
    world.TakeEvents(events);
    for (const TriggerEvent& e : events) {
      if (e.other == crate) phases += testing::PhaseLetter(e.phase);
    }
    expectedSteps += testing::ShapeBoxDistance(kCrate, rest, p, size) < 0;
  }
  ASSERT_GT(expectedSteps, 0);
  EXPECT_EQ(phases, "E" + std::string(size_t(expectedSteps), 's') + "x")
      << "enter, a step on each overlapping step, exit";
}

// A step only recomputes the bounds of bodies that moved: ones left alone for a long while,
// trigger or solid, are still seen the moment either is moved, and a pair whose padded bounds
// still overlap after a small step apart exits on that step.
TEST(TriggerRestingTest, BodiesLongLeftAloneAreSeenWhenEitherMoves) {
  for (bool moveTrigger : {false, true}) {
    SCOPED_TRACE(moveTrigger ? "the trigger moves" : "the solid moves");
    PhysicsWorld world;
    BodyId trigger = world.CreateBody(Trigger(Shape::Box({2, 2, 2}), {0, 1, 0}, Motion::Static, 1));
    BodyId solid = world.CreateBody(Solid(kBall, {3, 1, 0}, Motion::Kinematic, 2));
    auto still = [&](int steps) { return testing::StepPhases(world, steps, kFixedStep); };
    // Puts the solid x along from the trigger's centre by moving one of them.
    auto place = [&](float x) {
      if (moveTrigger) {
        world.SetPose(trigger, {{3 - x, 1, 0}, {}});
      } else {
        world.SetPose(solid, {{x, 1, 0}, {}});
      }
    };
    EXPECT_EQ(still(100), "");
    place(0.5f);
    EXPECT_EQ(still(1), "Es");
    EXPECT_EQ(still(100), std::string(100, 's'));
    // The ball's surface 0.01 m outside the box: the padded bounds overlap, the shapes do not.
    place(1.31f);
    EXPECT_EQ(still(1), "x");
    EXPECT_EQ(still(50), "");
    place(1.29f);
    EXPECT_EQ(still(1), "Es");
  }
}

// A body that can touch nothing (collider off, or no shape) is not placed in the broadphase
// as it moves; the moment it can touch again it is seen where it now is, by triggers and
// queries alike.
TEST(TriggerRestingTest, ABodyMovedWhileItTouchesNothingIsSeenWhereItIsOnceItCan) {
  for (bool byShape : {false, true}) {
    SCOPED_TRACE(byShape ? "it gets a shape" : "it is turned on");
    PhysicsWorld world;
    world.CreateBody(Trigger(Shape::Box({2, 2, 2}), {0, 1, 0}, Motion::Static, 1));
    BodyDef def = Solid(byShape ? Shape::None() : kBall, {10, 1, 0}, Motion::Kinematic, 2);
    def.enabled = byShape;
    BodyId body = world.CreateBody(def);
    std::vector<TriggerEvent> events;
    std::vector<BodyId> found;
    std::string seen;
    for (int i = 0; i < 20; i++) {
      world.SetPose(body, {{10 - 0.5f * float(i), 1, 0}, {}});  // walks into the box
      world.Step(kFixedStep);
      world.TakeEvents(events);
      seen += Phases(events);
    }
    EXPECT_EQ(seen, "");
    if (byShape) {
      world.SetShape(body, kBall, {});
    } else {
      world.SetEnabled(body, true);
    }
    world.SphereOverlap({0.5f, 1, 0}, 0.1f, ~0u, found);
    EXPECT_NE(std::find(found.begin(), found.end(), body), found.end());
    world.Step(kFixedStep);
    world.TakeEvents(events);
    EXPECT_EQ(Phases(events), "Es");
  }
}

// Bodies joined by a joint do not collide: a trigger jointed to the solid inside it lets it go
// at the next step, and takes it in again once the joint is gone, whether they are found
// touching by the exact test (a ball) or by Bullet's (a cylinder).
TEST(TriggerRestingTest, AJointEndsTheTouchOfTheBodiesItJoinsUntilItGoes) {
  for (const Shape& shape : {kBall, Shape::Cylinder(0.3f, 1)}) {
    SCOPED_TRACE(shape.type == ShapeType::Sphere ? "a ball" : "a cylinder");
    PhysicsWorld world;
    BodyId trigger = world.CreateBody(Trigger(Shape::Box({2, 2, 2}), {0, 1, 0}, Motion::Static, 1));
    BodyId solid = world.CreateBody(Solid(shape, {0.2f, 1, 0}, Motion::Kinematic, 2));
    auto steps = [&](int n) { return testing::StepPhases(world, n, kFixedStep); };
    EXPECT_EQ(steps(2), "Ess");
    HingeDef hinge;
    hinge.body = solid;
    hinge.connected = trigger;
    JointId joint = world.AddHinge(hinge);
    ASSERT_TRUE(world.IsValid(joint));
    EXPECT_EQ(steps(2), "x");
    world.RemoveJoint(joint);
    EXPECT_EQ(steps(2), "Ess");
  }
}

struct TouchCase {
  const char* name;
  Shape trigger;
  Quat triggerTurn;  // the trigger stands at (0, 1, 0)
  Shape other;
  Pose touching;  // surfaces 0.01 m into each other
  Pose apart;     // 0.01 m apart
};
void PrintTo(const TouchCase& c, std::ostream* os) {
  *os << c.name;
}

class TriggerTouchTest : public ::testing::TestWithParam<TouchCase> {};

// Touching is decided to the centimetre for each pair of shapes, whichever way it is worked
// out, and going from one way to the other (a capsule that lay down stands up) leaves no
// contact of the first behind.
TEST_P(TriggerTouchTest, TouchesOnlyWhileTheSurfacesMeet) {
  const TouchCase& c = GetParam();
  PhysicsWorld world;
  BodyDef def = Trigger(c.trigger, {0, 1, 0}, Motion::Static, 1);
  def.pose.rotation = c.triggerTurn;
  BodyId trigger = world.CreateBody(def);
  BodyId other = world.CreateBody(Solid(c.other, c.touching.position, Motion::Kinematic, 2));
  std::vector<TriggerEvent> events;
  std::string seen;
  for (const Pose& pose : {c.touching, c.touching, c.apart, c.apart, c.touching}) {
    world.SetPose(other, pose);
    world.Step(kFixedStep);
    world.TakeEvents(events);
    seen += Phases(events) + "|";
  }
  EXPECT_EQ(seen, "Es|s|x||Es|");
  EXPECT_TRUE(world.AreTouching(trigger, other));
}

const Quat kLyingAlongZ = Quat::Euler(90, 0, 0);
const Quat kLyingAlongX = Quat::Euler(0, 0, 90);
const Quat kYaw45 = Quat::Euler(0, 45, 0);
const Vec3 kCornerOut = Vec3{1, 1, 1}.Normalized();
// Where a point given in the 45-degree trigger's own frame is.
Vec3 InYawed(Vec3 local) {
  return Vec3{0, 1, 0} + kYaw45 * local;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shapes, TriggerTouchTest, ::testing::Values(
    TouchCase{"BallBall", Shape::Sphere(0.5f), {}, kBall,
              {{0.79f, 1, 0}, {}}, {{0.81f, 1, 0}, {}}},
    TouchCase{"BallBesideCapsule", Shape::Capsule(0.5f, 2), {}, kBall,
              {{0.79f, 1.2f, 0}, {}}, {{0.81f, 1.2f, 0}, {}}},
    TouchCase{"BallAboveCapsule", Shape::Capsule(0.5f, 2), {}, kBall,
              {{0, 2.29f, 0}, {}}, {{0, 2.31f, 0}, {}}},
    TouchCase{"CapsuleAcrossCapsule", Shape::Capsule(0.5f, 2), {}, Shape::Capsule(0.3f, 1),
              {{0.99f, 1, 0}, kLyingAlongX}, {{1.01f, 1, 0}, kLyingAlongX}},
    TouchCase{"UprightCapsuleTurnedBox", Shape::Box({2, 2, 2}), kYaw45, Shape::Capsule(0.3f, 1),
              {InYawed({1.29f, 0, 0.5f}), kYaw45}, {InYawed({1.31f, 0, 0.5f}), kYaw45}},
    TouchCase{"BallAtBoxCorner", Shape::Box({2, 2, 2}), {}, kBall,
              {Vec3{1, 2, 1} + kCornerOut * 0.29f, {}}, {Vec3{1, 2, 1} + kCornerOut * 0.31f, {}}},
    TouchCase{"LyingCapsuleBox", Shape::Box({2, 2, 2}), {}, Shape::Capsule(0.3f, 1),
              {{1.29f, 1, 0}, kLyingAlongZ}, {{1.31f, 1, 0}, kLyingAlongZ}},
    TouchCase{"LyingTouchesThenStandsApart", Shape::Box({2, 2, 2}), {}, Shape::Capsule(0.3f, 1),
              {{1.29f, 1, 0}, kLyingAlongZ}, {{1.31f, 1, 0}, {}}},
    TouchCase{"CylinderBox", Shape::Box({2, 2, 2}), {}, Shape::Cylinder(0.3f, 1),
              {{1.29f, 1, 0}, {}}, {{1.31f, 1, 0}, {}}}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });
// clang-format on

struct PairCase {
  const char* name;
  BodyDef a, b;
  bool pairs;
};
void PrintTo(const PairCase& c, std::ostream* os) {
  *os << c.name;
}

class TriggerPairingTest : public ::testing::TestWithParam<PairCase> {};

// Which overlapping bodies form a trigger pair at all.
TEST_P(TriggerPairingTest, PairsOnlyTriggerWithSolidOfAnotherOwner) {
  const PairCase& c = GetParam();
  PhysicsWorld world;
  CollisionTable table;
  table.SetCollides(1, 2, false);
  world.SetCollisionTable(table);
  world.CreateBody(c.a);
  world.CreateBody(c.b);
  std::vector<TriggerEvent> events;
  world.Step(kFixedStep);
  world.TakeEvents(events);
  EXPECT_EQ(Phases(events), c.pairs ? "Es" : "");
}

BodyDef WithLayer(BodyDef d, int layer) {
  d.layer = layer;
  return d;
}

const BodyDef kTriggerA = Trigger(Shape::Box({2, 2, 2}), {0, 1, 0}, Motion::Static, 1);

INSTANTIATE_TEST_SUITE_P(
    Pairing, TriggerPairingTest,
    ::testing::Values(
        PairCase{"TwoStaticTriggers", kTriggerA,
                 Trigger(Shape::Sphere(0.5f), {0, 1, 0}, Motion::Static, 2), false},
        PairCase{"KinematicTriggers", kTriggerA,
                 Trigger(Shape::Sphere(0.5f), {0, 1, 0}, Motion::Kinematic, 2), false},
        PairCase{"DynamicTrigger", kTriggerA,
                 Trigger(Shape::Sphere(0.5f), {0, 1, 0}, Motion::Dynamic, 2), false},
        PairCase{"SameOwner", kTriggerA, Solid(Shape::Sphere(0.5f), {0, 1, 0}, Motion::Static, 1),
                 false},
        PairCase{"NoOwners", Trigger(Shape::Box({2, 2, 2}), {0, 1, 0}),
                 Solid(Shape::Sphere(0.5f), {0, 1, 0}), true},
        PairCase{"IgnoresLayerTable", WithLayer(kTriggerA, 1),
                 WithLayer(Solid(Shape::Sphere(0.5f), {0, 1, 0}, Motion::Kinematic, 2), 2), true},
        PairCase{"DynamicSolid", kTriggerA,
                 Solid(Shape::Sphere(0.5f), {0, 1, 0}, Motion::Dynamic, 2), true},
        PairCase{"ShapelessBody", kTriggerA, Solid(Shape::None(), {0, 1, 0}, Motion::Kinematic, 2),
                 false}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// Several pairs in one step come out in creation order, each pair's enter before its step.
TEST(TriggerOrderTest, PairsInCreationOrder) {
  PhysicsWorld world;
  BodyId t2 = world.CreateBody(Trigger(Shape::Box({2, 2, 2}), {0, 1, 0}, Motion::Static, 1));
  BodyId s1 = world.CreateBody(Solid(Shape::Sphere(0.3f), {0, 1, 0}, Motion::Kinematic, 2));
  BodyId t1 = world.CreateBody(Trigger(Shape::Box({2, 2, 2}), {0, 1, 0}, Motion::Static, 3));
  BodyId s2 = world.CreateBody(Solid(Shape::Sphere(0.3f), {0.5f, 1, 0}, Motion::Static, 4));
  std::vector<TriggerEvent> events;
  world.Step(kFixedStep);
  world.TakeEvents(events);
  ASSERT_EQ(Phases(events), "EsEsEsEs");
  std::vector<std::pair<BodyId, BodyId>> order;
  for (size_t i = 0; i < events.size(); i += 2)
    order.push_back({events[i].trigger, events[i].other});
  std::vector<std::pair<BodyId, BodyId>> expected{{t2, s1}, {t2, s2}, {t1, s1}, {t1, s2}};
  EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace pt
