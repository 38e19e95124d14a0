// The stress scene: N persons of the game's own templates on open ground, for N of 50, 200 and
// 1000, as standing criminals, as innocents walking a patrol route, as files of ten tied by
// ropes behind a walking leader, and all three mixed. Each benchmark times whole frames and,
// inside those same frames, the libraries' own work for the same agents, bodies and substeps
// (DetourCrowd's update, Bullet's steps, and the models' animation update), and prints the ratio
// of the frame to that work: what our layer and the game add on top of the libraries. Both sides
// are read from the same frames, so a busy machine moves them together; each case runs five
// times on one processor (the first the process may use: pin it with taskset), and the medians
// and the spread are printed.
//
// Bullet's work is timed twice. bullet_us, in the ratio, is the time spent inside our world's
// Bullet step. bullet_plain_us (standing and walking persons, which have no joints) is a plain
// Bullet world holding the same bodies under the same trigger rules (a trigger pairs with every
// solid, static ones included, and stays awake), given our poses of every frame and stepped by
// Bullet's own fixed 0.02 s loop: what Bullet alone would cost. ratio_plain sets the frame
// against that world instead. Bullet's defaults recompute every body's bounds and run the
// general contact test on every trigger pair in every step, which ours does not, so a second
// plain world is configured the way ours works: bounds left alone (setForceUpdateAllAabbs off)
// and updated only for bodies whose pose changed, and a pair neither of whose bodies moved keeps
// its last answer instead of being tested again. ratio_configured sets the frame against that
// one; it is the honest "how close are we to Bullet" figure.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsService.h"
#include "engine/services/EngineServices.h"
#include "engine/store/SqliteProgressStore.h"
#include "game/criminals/EnemyMovement.h"
#include "game/criminals/Patrol.h"
#include "game/criminals/Rope.h"
#include "game/criminals/Weight.h"
#include "game/setup/GameSetup.h"
#include "tests/app/CountingAllocator.h"

namespace pt {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFile = 10;  // persons in a tied file, the leader included

enum Kind { kStanding, kWalking, kFiles, kMixed };
const char* const kKindNames[] = {"standing", "walking", "files", "mixed"};

// Ground big enough for N persons 3 m apart, with a patrol loop of twelve waypoints round it.
float SideFor(int n) {
  return std::max(40.0f, 3.0f * std::ceil(std::sqrt(float(n))) + 16.0f);
}

Vec3 GridPoint(int i, int n) {
  const int perRow = int(std::ceil(std::sqrt(float(n))));
  const float half = 1.5f * float(perRow - 1);
  return {3.0f * float(i % perRow) - half, 0, 3.0f * float(i / perRow) - half};
}

void BuildGround(Scene& scene, float side) {
  SceneObject& ground = scene.CreateObject("Ground");
  ground.SetLayer(scene.GetRuntime().Layers().IndexOf("Ground"));
  ground.AddComponent<NavSurface>().size = {side, side};
  auto& box = ground.AddComponent<BoxCollider>();
  box.size = {side, 1, side};
  box.center = {0, -0.5f, 0};
  SceneObject& route = scene.CreateObject("Route");
  route.SetTag("Path1");
  for (int k = 0; k < 12; ++k) {
    float a = float(k) * 2 * kPi / 12;
    SceneObject& p = scene.CreateObject("Point", &route);
    p.SetPosition({0.4f * side * std::sin(a), 0, 0.4f * side * std::cos(a)});
  }
}

// The scene's collider bodies in a plain Bullet world (see the top of the file). Bodies without a
// collider (rope links) are left out, so it stands in only for scenes without joints.
struct PlainBullet;
PlainBullet* gReplaying = nullptr;  // the world being stepped, for its near callback

struct PlainBullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  struct Body {
    BodyId id;
    Vec3 center;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
  };
  std::vector<Body> bodies;
  const PhysicsWorld& ours;
  std::vector<Pose> recorded;  // each frame's poses of the bodies, in order
  double seconds = 0;
  const bool configured;           // as ours works (see the top of the file), or Bullet's defaults
  std::vector<Pose> placed;        // each body's pose as last placed
  std::vector<long long> movedAt;  // the step in which each body last moved
  long long step = 0;
  std::vector<btRigidBody*> moved;  // placed in this replayed step

  // A pair neither of whose bodies moved since the last step keeps what it found then.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info) {
    const PlainBullet& w = *gReplaying;
    auto moved = [&](const btBroadphaseProxy* p) {
      int i = static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
      return i < 0 || w.movedAt[size_t(i)] >= w.step;
    };
    if (pair.m_algorithm && !moved(pair.m_pProxy0) && !moved(pair.m_pProxy1)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  }

  static std::unique_ptr<btCollisionShape> MakeShape(const Shape& s) {
    switch (s.type) {
      case ShapeType::Box:
        return std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f);
      case ShapeType::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
      case ShapeType::Capsule:
        return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2 * s.radius));
      case ShapeType::Cylinder:
        return std::make_unique<btCylinderShape>(btVector3(s.radius, s.height * 0.5f, s.radius));
      case ShapeType::None:
        break;
    }
    return nullptr;
  }

  PlainBullet(Scene& scene, const PhysicsWorld& game, bool configuredAsOurs)
      : ours(game), configured(configuredAsOurs) {
    if (configured) {
      world.setForceUpdateAllAabbs(false);
      dispatcher.setNearCallback(NearCallback);
    }
    std::vector<Collider*> colliders;
    scene.FindAll(colliders);
    for (Collider* c : colliders) {
      Body b{c->Body(), c->ScaledCenter(), MakeShape(c->ScaledShape()), nullptr};
      if (!b.id || !b.shape) continue;
      b.body = std::make_unique<btRigidBody>(0.0f, nullptr, b.shape.get());
      const bool trigger = ours.IsTrigger(b.id);
      int flags = 0;
      if (ours.GetMotion(b.id) == Motion::Kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      b.body->setCollisionFlags(b.body->getCollisionFlags() | flags);
      // Triggers stay awake, as ours: Bullet tests no pair of two sleeping bodies, and a trigger
      // must still see the static ground it stands on.
      if (flags) b.body->setActivationState(DISABLE_DEACTIVATION);
      b.body->setUserIndex(int(bodies.size()));
      placed.push_back(ours.GetPose(b.id));
      movedAt.push_back(0);
      Place(b, placed.back());
      // As in our world, a trigger pairs with every solid (static ones too), never with another
      // trigger: Bullet's own filter groups say so.
      using Proxy = btBroadphaseProxy;
      world.addRigidBody(b.body.get(), trigger ? Proxy::SensorTrigger : Proxy::DefaultFilter,
                         trigger ? Proxy::AllFilter ^ Proxy::SensorTrigger : Proxy::AllFilter);
      bodies.push_back(std::move(b));
    }
  }

  // Our poses after a frame, kept for the replay.
  void Record() {
    for (const Body& b : bodies) recorded.push_back(ours.GetPose(b.id));
  }

  // Each recorded frame: the same poses, then as many 0.02 s steps as are due. Timed apart from
  // our frames so that neither world's memory traffic slows the other's.
  void Replay(float dt) {
    gReplaying = this;
    for (size_t at = 0; at + bodies.size() <= recorded.size(); at += bodies.size()) {
      ++step;
      moved.clear();
      for (size_t i = 0; i < bodies.size(); ++i) {
        const Pose& p = recorded[at + i];
        // Configured: only what moved is placed and has its bounds made again, as in ours.
        if (configured && p.position == placed[i].position && p.rotation == placed[i].rotation)
          continue;
        placed[i] = p;
        movedAt[i] = step;
        Place(bodies[i], p);
        moved.push_back(bodies[i].body.get());
      }
      // Timed: Bullet's work, the bounds of the moved bodies included (the default world makes
      // every body's inside its step).
      auto t0 = std::chrono::steady_clock::now();
      if (configured)
        for (btRigidBody* b : moved) world.updateSingleAabb(b);
      world.stepSimulation(dt, 1, 0.02f);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    gReplaying = nullptr;
  }

  void Place(Body& b, const Pose& p) {
    btTransform t(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                  btVector3(p.position.x, p.position.y, p.position.z));
    t.setOrigin(t * btVector3(b.center.x, b.center.y, b.center.z));
    b.body->setWorldTransform(t);
  }
};

struct Stress {
  Content content;
  Runtime runtime;
  std::string error;

  Stress() {
    Log::SetStderr(false);
    runtime.Emplace<ProgressStore, SqliteProgressStore>(":memory:");
    InstallEngine(runtime);
    InstallGame(runtime);
    if (!content.Open(PT_SOURCE_DIR "/content", error)) return;
    content.Install(runtime);
  }

  SceneObject* Spawn(Scene& scene, const char* name, Vec3 at, SceneObject* parent = nullptr) {
    Template t = runtime.FindTemplate(name, error);
    return t ? scene.Spawn(t, at, Quat::Identity(), parent) : nullptr;
  }

  // A walking innocent starting at the route's point k.
  void Walker(Scene& scene, Vec3 at, int k) {
    SceneObject* o = Spawn(scene, "innocent", at);
    if (auto* patrol = o ? o->GetComponent<Patrol>() : nullptr) patrol->destPoint = k;
  }

  // A leader walking the route and nine criminals behind him, each tied to the one ahead.
  void File(Scene& scene, Vec3 at, int k) {
    Walker(scene, at, k);
    SceneObject* ahead = scene.Roots().back();
    for (int j = 1; j < kFile; ++j) {
      SceneObject* o = Spawn(scene, "criminal", at + Vec3{0, 0, -1.2f * float(j)});
      if (!o) return;
      if (auto* move = o->GetComponent<EnemyMovement>()) {
        move->navMeshAgent->SetEnabled(true);
        move->navMeshAgent->params.stoppingDistance = 1;
        move->SetTarget(ahead);
        move->SetIsFollowing(true);
      }
      SceneObject* weight = Spawn(scene, "weight", ahead->Position() + Vec3{0, 1, 0}, ahead);
      SceneObject* rope = Spawn(scene, "rope", o->Position() + Vec3{0, 1, 0}, o);
      if (weight && rope) rope->GetComponent<Rope>()->GenerateRope(*weight->GetComponent<Weight>());
      ahead = o;
    }
  }

  bool Load(Kind kind, int n) {
    runtime.SetSceneFactory([this, kind, n](Runtime& rt, int) {
      auto scene = std::make_unique<Scene>(rt, 0, "Stress");
      BuildGround(*scene, SideFor(n));
      return scene;
    });
    if (!runtime.LoadSceneNow(0)) return false;
    Scene& scene = *runtime.ActiveScene();
    int standing = kind == kStanding ? n : kind == kMixed ? n * 2 / 5 : 0;
    int walking = kind == kWalking ? n : kind == kMixed ? n * 2 / 5 : 0;
    int files = kind == kFiles ? n / kFile : kind == kMixed ? (n - standing - walking) / kFile : 0;
    int i = 0;
    for (int s = 0; s < standing; ++s, ++i) Spawn(scene, "criminal", GridPoint(i, n));
    for (int w = 0; w < walking; ++w, ++i) Walker(scene, GridPoint(i, n), w % 12);
    // Files stand in columns of their own, beside the grid.
    for (int f = 0; f < files; ++f) {
      File(scene, {0.5f * SideFor(n) - 4.0f - 2.0f * float(f % 8), 0, 12.0f * float(f / 8 % 3)},
           f % 12);
    }
    return error.empty();
  }
};

// Keeps the benchmark on one processor, so that a move to another core with a cold cache lands in
// neither side of the ratio.
void PinToOneProcessor() {
#ifdef __linux__
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    return;
  }
#endif
}

void BM_Stress(benchmark::State& state) {
  PinToOneProcessor();
  const auto kind = Kind(state.range(0));
  const int n = int(state.range(1));
  state.SetLabel(kKindNames[kind]);
  Stress stress;
  if (!stress.Load(kind, n)) {
    state.SkipWithError(stress.error.c_str());
    return;
  }
  Scene& scene = *stress.runtime.ActiveScene();
  PhysicsWorld& physics = scene.Service<PhysicsService>().World();
  const Crowd& crowd = scene.Service<NavigationService>().GetCrowd();
  const AnimationService& models = scene.Service<AnimationService>();
  // Two seconds to get going: the ropes settle, the walkers spread along the route.
  for (int f = 0; f < 120; ++f) stress.runtime.Frame(kDt);

  using Clock = std::chrono::steady_clock;
  std::unique_ptr<PlainBullet> plain, configured;
  if (kind == kStanding || kind == kWalking) {
    plain = std::make_unique<PlainBullet>(scene, physics, false);
    configured = std::make_unique<PlainBullet>(scene, physics, true);
  }
  double frames = 0;
  const double solver0 = physics.SolverSeconds(), detour0 = crowd.DetourSeconds();
  const double animation0 = models.Seconds();
  long long allocs = 0;
  for (auto _ : state) {
    const long long allocs0 = test::HeapAllocations();
    auto t0 = Clock::now();
    stress.runtime.Frame(kDt);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    allocs += test::HeapAllocations() - allocs0;
    frames += s;
    state.SetIterationTime(s);
    if (plain) plain->Record();
  }
  if (plain) {
    configured->recorded = plain->recorded;
    plain->Replay(kDt);
    configured->Replay(kDt);
  }
  const double solver = physics.SolverSeconds() - solver0;
  const double detour = crowd.DetourSeconds() - detour0;
  const double animation = models.Seconds() - animation0;

  const double it = double(state.iterations());
  // Every kind against all three, whichever of them its persons use.
  const double others = detour + animation;
  const double libraries = others + solver;
  state.counters["frame_us"] = 1e6 * frames / it;
  state.counters["detour_us"] = 1e6 * detour / it;
  state.counters["bullet_us"] = 1e6 * solver / it;
  if (plain) state.counters["bullet_plain_us"] = 1e6 * plain->seconds / it;
  if (plain) state.counters["bullet_configured_us"] = 1e6 * configured->seconds / it;
  state.counters["anim_us"] = 1e6 * animation / it;
  state.counters["ratio"] = libraries > 0 ? frames / libraries : 0;
  if (plain) state.counters["ratio_plain"] = frames / (others + plain->seconds);
  if (plain) state.counters["ratio_configured"] = frames / (others + configured->seconds);
  state.counters["allocs/frame"] = double(allocs) / it;
  state.counters["persons"] = double(models.Count());
}
BENCHMARK(BM_Stress)
    ->ArgsProduct({{kStanding, kWalking, kFiles, kMixed}, {50, 200, 1000}})
    ->ArgNames({"kind", "n"})
    ->UseManualTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pt
