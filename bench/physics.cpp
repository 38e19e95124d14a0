// One fixed step of a busy scene (300 trigger volumes, 50 walking movers, 20 walls on a 60 m
// ground) through PhysicsWorld, and the same bodies driven straight on Bullet: a bare
// stepSimulation plus, per mover, one sweep along its walk and one downward ground probe,
// the least any grounded mover needs. BM_StepRatio times both in the same iterations.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/EngineServices.h"

namespace {

using namespace pt;

// These counts fix the load for every scene below. kMovers also sizes the fall arrays, and the
// step loops index their mover lists up to it, so each scene has to create exactly that many
// movers.
constexpr int kTriggers = 300;
constexpr int kMovers = 50;
constexpr int kWalls = 20;
// At 2.5 m/s a step of 0.02 s covers 0.05 m. On a 4 m circle that is 0.05 / 4 = 0.0125 rad, so a
// full lap takes about 503 steps.
constexpr float kDt = 0.02f;
constexpr float kSpeed = 2.5f;

// The random placement shared by all scenes. The fixed seed and the fixed order of draws make it
// repeatable; adding, removing or reordering a rnd call shifts everything drawn after it and makes
// older timings incomparable.
struct Layout {
  struct Box {
    Vec3 center, size;
  };
  std::vector<Box> walls, triggers;
  std::vector<Vec3> circleCenters;  // each mover walks a 4 m circle around its centre

  Layout() {
    uint32_t seed = 12345;
    auto rnd = [&seed](float lo, float hi) {
      // Unsigned overflow wraps, which the generator relies on. The top 24 bits fit a float
      // exactly, so the fraction taken below runs from 0 to just under 1.
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < kWalls; i++) {
      // Braced initialisers are evaluated left to right, so the four draws land in the same fields
      // with any compiler. A 3 m tall wall centred at 1.5 stands on y = 0.
      walls.push_back({{rnd(-25, 25), 1.5f, rnd(-25, 25)}, {rnd(1, 6), 3, rnd(1, 6)}});
    }
    // Trigger pads float 0.1 m above the ground so neither side pays for pad-ground contact.
    for (int i = 0; i < kTriggers; i++) {
      triggers.push_back({{rnd(-28, 28), 0.6f, rnd(-28, 28)}, {1.5f, 1, 1.5f}});
    }
    for (int i = 0; i < kMovers; i++) circleCenters.push_back({rnd(-20, 20), 0, rnd(-20, 20)});
  }

  // The displacement for one step, not a position: the tangent of the circle used by Start, 0.05 m
  // long. It depends only on the mover and step number, so a mover held up by a wall keeps turning
  // on schedule and its circle drifts.
  Vec3 Walk(int mover, int step) const {
    float phase = float(mover) * 0.7f + float(step) * kSpeed * kDt / 4.0f;
    return Vec3{std::cos(phase), 0, -std::sin(phase)} * (kSpeed * kDt);
  }
  // The point at phase 0 of Walk, so both must use the same 0.7 rad offset per mover. The feet
  // begin 0.01 m above the ground.
  Vec3 Start(int mover) const {
    float phase = float(mover) * 0.7f;
    return circleCenters[size_t(mover)] + Vec3{std::sin(phase) * 4, 0.01f, std::cos(phase) * 4};
  }
};

// Built on first use and kept for the whole program, so references to it, including the one the
// scene factory captures, stay valid.
const Layout& TheLayout() {
  static const Layout layout;
  return layout;
}

struct OurScene {
  PhysicsWorld world;
  std::vector<BodyId> movers;
  std::vector<TriggerEvent> events;
  // Downward velocity of each mover, gathered over the steps it spends off the ground.
  Vec3 fall[kMovers] = {};
  int step = 0;

  OurScene() {
    const Layout& l = TheLayout();
    BodyDef ground;
    ground.shape = Shape::Box({60, 1, 60});
    // The ground is 1 m thick, so centring it at -0.5 puts its top at y = 0.
    ground.pose.position = {0, -0.5f, 0};
    world.CreateBody(ground);
    for (const Layout::Box& b : l.walls) {
      BodyDef d;
      d.shape = Shape::Box(b.size);
      d.pose.position = b.center;
      world.CreateBody(d);
    }
    // Owners run on from the pads to the movers: 1 to 300, then 301 to 350.
    uint64_t owner = 1;
    for (const Layout::Box& b : l.triggers) {
      BodyDef d;
      d.shape = Shape::Box(b.size);
      d.pose.position = b.center;
      d.trigger = true;
      d.owner = owner++;
      world.CreateBody(d);
    }
    for (int i = 0; i < kMovers; i++) {
      MoverDef m;
      m.radius = 0.4f;
      m.height = 1.8f;
      // Half the height, so that a mover's position is at its feet.
      m.center = {0, 0.9f, 0};
      m.position = l.Start(i);
      m.owner = owner++;
      movers.push_back(world.CreateMover(m));
    }
  }

  void FixedStep() {
    const Layout& l = TheLayout();
    for (int i = 0; i < kMovers; i++) {
      world.Move(movers[size_t(i)], l.Walk(i, step));
      // Asked after the walk, because that move can carry the mover off its support. Only an
      // airborne mover pays for a second Move.
      if (!world.IsGrounded(movers[size_t(i)])) {
        fall[i] += world.Gravity() * kDt;
        world.Move(movers[size_t(i)], fall[i] * kDt);
      } else {
        // Without this reset the next fall would start at the speed of the last one.
        fall[i] = {};
      }
    }
    world.Step(kDt);
    world.TakeEvents(events);
    benchmark::DoNotOptimize(events.data());
    step++;
  }
};

struct BareScene {
  // Filter bits. Bullet pairs two bodies only if each one's mask contains the other's group, so
  // the masks given to Add have to agree in both directions.
  enum : int { kStatic = 1, kTrigger = 2, kMover = 4 };
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> movers;
  btCapsuleShape* capsule = nullptr;
  bool groundProbe = true;
  int step = 0;

  // Mass 0 makes Bullet mark the body static, and the given flags are added to that. The transform
  // is set before the body joins the world because its broadphase box is computed on joining.
  btRigidBody* Add(btCollisionShape* shape, const btVector3& at, int flags, int group, int mask) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    // Bullet tests no pair of two sleeping bodies. All callers here pass a flag, so every body
    // stays awake.
    if (flags != 0) body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(body.get(), group, mask);
    bodies.push_back(std::move(body));
    return bodies.back().get();
  }

  BareScene() {
    const Layout& l = TheLayout();
    auto box = [&](Vec3 size) {
      // Bullet boxes take half extents: a 60 x 1 x 60 size becomes 30, 0.5, 30.
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
      return shapes.back().get();
    };
    Add(box({60, 1, 60}), {0, -0.5f, 0}, btCollisionObject::CF_STATIC_OBJECT, kStatic, kMover);
    for (const Layout::Box& b : l.walls) {
      Add(box(b.size), {b.center.x, b.center.y, b.center.z}, btCollisionObject::CF_STATIC_OBJECT,
          kStatic, kMover);
    }
    for (const Layout::Box& b : l.triggers) {
      Add(box(b.size), {b.center.x, b.center.y, b.center.z},
          btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE, kTrigger,
          kMover);
    }
    // Bullet's capsule height leaves out the caps: 1.0 + 2 * 0.4 gives the same 1.8 m as the other
    // scenes' movers.
    shapes.push_back(std::make_unique<btCapsuleShape>(0.4f, 1.0f));
    capsule = static_cast<btCapsuleShape*>(shapes.back().get());
    for (int i = 0; i < kMovers; i++) {
      Vec3 s = l.Start(i);
      // A Bullet capsule's origin is its middle, so the feet position is raised by 0.9.
      movers.push_back(Add(capsule, {s.x, s.y + 0.9f, s.z}, btCollisionObject::CF_KINEMATIC_OBJECT,
                           kMover, kTrigger | kStatic));
    }
  }

  // Returns the fraction of the path free of walls and ground, 1 when nothing is hit. Pads and
  // other movers are outside the mask and never stop a sweep.
  float Sweep(const btVector3& from, const btVector3& to) {
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    cb.m_collisionFilterGroup = kMover;
    cb.m_collisionFilterMask = kStatic;
    world.convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), cb);
    return cb.m_closestHitFraction;
  }

  void FixedStep() {
    const Layout& l = TheLayout();
    for (int i = 0; i < kMovers; i++) {
      btRigidBody* m = movers[size_t(i)];
      btVector3 from = m->getWorldTransform().getOrigin();
      Vec3 w = l.Walk(i, step);
      btVector3 to = from + btVector3(w.x, w.y, w.z);
      float f = Sweep(from, to);
      btVector3 at = from.lerp(to, f);
      // The probe's result is only kept from being optimised away; it doesn't move the body. With
      // feet 0.01 m up, it meets the ground about a sixth of the way down.
      if (groundProbe) benchmark::DoNotOptimize(Sweep(at, at - btVector3(0, 0.06f, 0)));
      m->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    }
    // With zero substeps Bullet takes one step of exactly kDt instead of accumulating time, so
    // each call does one step's work.
    world.stepSimulation(kDt, 0);
    step++;
  }
};

// The same scene as scene objects with collider and mover components: what a game frame's fixed
// step costs with the service keeping the world in step with the objects.
struct ComponentScene {
  Runtime runtime;
  std::vector<CharacterMover*> movers;
  Vec3 fall[kMovers] = {};
  int step = 0;

  ComponentScene() {
    InstallEngine(runtime);
    const Layout& l = TheLayout();
    runtime.SetSceneFactory([&l](Runtime& rt, int) {
      auto scene = std::make_unique<Scene>(rt, 1, "Bench");
      auto box = [&](const char* name, Vec3 at, Vec3 size, bool trigger) {
        SceneObject& o = scene->CreateObject(name);
        o.SetPosition(at);
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
      };
      box("Ground", {0, -0.5f, 0}, {60, 1, 60}, false);
      for (const Layout::Box& b : l.walls) box("Wall", b.center, b.size, false);
      for (const Layout::Box& b : l.triggers) box("Pad", b.center, b.size, true);
      for (int i = 0; i < kMovers; i++) {
        SceneObject& o = scene->CreateObject("Walker");
        o.SetPosition(l.Start(i));
        auto& m = o.AddComponent<CharacterMover>();
        m.radius = 0.4f;
        m.height = 1.8f;
        m.center = {0, 0.9f, 0};
      }
      return scene;
    });
    // The factory must be set before this load. Movers are then looked up by index, and Walk(i)
    // follows the circle of Start(i) only if entry i is the i-th walker created.
    runtime.LoadSceneNow(1);
    runtime.ActiveScene()->FindAll(movers);
  }

  void FixedStep() {
    const Layout& l = TheLayout();
    for (int i = 0; i < kMovers; i++) {
      CharacterMover& m = *movers[size_t(i)];
      m.Move(l.Walk(i, step));
      if (!m.IsGrounded()) {
        fall[i] += Vec3{0, -9.81f, 0} * kDt;
        m.Move(fall[i] * kDt);
      } else {
        fall[i] = {};
      }
    }
    // Only the physics service is stepped, not a whole runtime frame, so other services' work
    // stays out of the figure.
    PhysicsService::Of(*runtime.ActiveScene()).OnFixedStep(kDt);
    step++;
  }
};

// The scene is built before the loop and so isn't timed. Each run starts again from step 0.
template <class S>
void BM_Step(benchmark::State& state) {
  S scene;
  for (auto _ : state) scene.FixedStep();
}
// Through the scene's physics service, and straight on Bullet.
BENCHMARK_TEMPLATE(BM_Step, ComponentScene)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Step, BareScene)->Unit(benchmark::kMicrosecond);

void BM_PhysicsWorldStep(benchmark::State& state) {
  OurScene scene;
  double events = 0, grounded = 0;
  for (auto _ : state) {
    scene.FixedStep();
    events += double(scene.events.size());
    // A grounded mover adds 1, an airborne one 0. Dividing by steps times movers gives a share: 45
    // of 50 grounded on every step reads 0.9.
    for (BodyId m : scene.movers) grounded += scene.world.IsGrounded(m);
  }
  double n = double(state.iterations());
  state.counters["events_per_step"] = events / n;
  state.counters["grounded"] = grounded / (n * kMovers);
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);

// Both scenes step in turn within each iteration, so machine noise hits them alike. Argument 0
// leaves the bare movers without their ground probe: one sweep each, a floor no mover reaches.
void BM_StepRatio(benchmark::State& state) {
  // Each scene has its own step counter starting at 0, so both ask for the same walks in each
  // iteration.
  OurScene ours;
  BareScene bare;
  bare.groundProbe = state.range(0) != 0;
  double oursSeconds = 0, bareSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ours.FixedStep();
    // One reading ends the first interval and starts the second, leaving no gap between them. The
    // benchmark's own time covers both scenes; the split is in the counters.
    auto t1 = Clock::now();
    bare.FixedStep();
    auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double n = double(state.iterations());
  state.counters["ours_us"] = oursSeconds / n * 1e6;
  state.counters["bare_us"] = bareSeconds / n * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0;
}
BENCHMARK(BM_StepRatio)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
