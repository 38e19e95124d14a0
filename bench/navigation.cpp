// Navigation costs: one crowd step with 50, 200 and 1000 agents next to a bare DetourCrowd update
// of the same agents in the same run (the ratio is what our layer adds), and building the navmesh
// of a 100 x 100 town cold, from the memory cache and from the disk cache.

#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/navigation/Crowd.h"
#include "tests/navigation/NavScenes.h"

namespace pt {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kTownSize = 100.0f;

// Built on first use and shared from then on. BM_CrowdStep calls it during setup, so the build
// stays out of the step timings.
const std::shared_ptr<NavMesh>& Town() {
  static std::shared_ptr<NavMesh> town = NavMesh::Build(navtest::TownScene(kTownSize));
  return town;
}

// A random point on the town's streets.
Vec3 StreetPoint(std::mt19937& rng) {
  // Keeps one unit away from the border: a town of 100 gives -49 to 49 on both axes. Points with
  // no navmesh close by are drawn again, so the loop ends only if the mesh has some surface in
  // reach.
  std::uniform_real_distribution<float> u(-0.5f * kTownSize + 1, 0.5f * kTownSize - 1);
  Vec3 p;
  while (!Town()->FindNearest({u(rng), 0, u(rng)}, &p, {3, 2, 3})) {
  }
  return p;
}

NavAgentParams Walker() {
  NavAgentParams p;
  p.speed = 4;
  p.acceleration = 20;
  p.radius = 0.2f;
  p.stoppingDistance = 0.5f;
  return p;
}

// The same agents as Walker() gives our crowd, set up by hand on a bare dtCrowd.
dtCrowdAgentParams BareParams() {
  // Zeroing leaves the query filter type at 0, the same filter retarget uses for its lookups.
  dtCrowdAgentParams p{};
  p.radius = 0.2f;
  p.height = 2;
  p.maxAcceleration = 20;
  p.maxSpeed = 4;
  // A radius of 0.2 gives a query range of 2.4 here and a path optimisation range of 6 below.
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 2;  // our default quality
  return p;
}

void BM_CrowdStep(benchmark::State& state) {
  Log::SetStderr(false);
  const int n = static_cast<int>(state.range(0));
  // The fixed seed gives the same starts and first goals on each run, so results can be compared.
  std::mt19937 rng(1);
  std::vector<Vec3> starts, goals;
  for (int i = 0; i < n; ++i) {
    starts.push_back(StreetPoint(rng));
    goals.push_back(StreetPoint(rng));
  }

  Crowd ours(Town());
  std::vector<NavAgentId> ids;
  for (int i = 0; i < n; ++i) {
    ids.push_back(ours.Add(starts[i], Walker()));
    ours.SetDestination(ids[i], goals[i]);
  }

  dtCrowd* bare = dtAllocCrowd();
  // Room for exactly n agents; 0.6 is the largest radius the crowd accepts, well above the 0.2
  // used.
  bare->init(n, 0.6f, Town()->Detour());
  // Copies slot 0, adjusts the copy and stores it in slot 2, the slot that BareParams selects with
  // obstacleAvoidanceType.
  dtObstacleAvoidanceParams avoid = *bare->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 7;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 3;
  bare->setObstacleAvoidanceParams(2, &avoid);
  const dtNavMeshQuery* query = bare->getNavMeshQuery();
  const float ext[3] = {2, 2, 2};
  std::vector<std::array<float, 3>> bareGoals(n);
  // Snaps the goal to the nearest polygon and keeps the snapped point in bareGoals, which
  // keepWalking later measures arrival against. SurfaceOffset is added because this asks Detour
  // directly.
  auto retarget = [&](int i, Vec3 goal) {
    float p[3] = {goal.x, goal.y + Town()->SurfaceOffset(), goal.z};
    dtPolyRef ref = 0;
    query->findNearestPoly(p, ext, bare->getFilter(0), &ref, bareGoals[i].data());
    bare->requestMoveTarget(i, ref, bareGoals[i].data());
  };
  dtCrowdAgentParams params = BareParams();
  for (int i = 0; i < n; ++i) {
    float p[3] = {starts[i].x, starts[i].y + Town()->SurfaceOffset(), starts[i].z};
    // The returned index is not kept: a new crowd fills its slots in order, so agent i sits in
    // slot i. It has to be added before retarget can give it a goal.
    bare->addAgent(p, &params);
    retarget(i, goals[i]);
  }

  // New goals on arrival keep everyone walking; this game logic is outside the timed step.
  auto keepWalking = [&] {
    for (int i = 0; i < n; ++i) {
      if (ours.Arrived(ids[i])) ours.SetDestination(ids[i], StreetPoint(rng));
      const float* pos = bare->getAgent(i)->npos;
      // Horizontal distance only, so a height difference between agent and goal can't prevent
      // arrival.
      if (dtVdist2D(pos, bareGoals[i].data()) < 0.6f) retarget(i, StreetPoint(rng));
    }
  };
  // Two simulated seconds of warm-up. Reaching speed 4 at acceleration 20 takes about 0.2 s, so
  // the timed steps see agents already walking.
  for (int i = 0; i < 120; ++i) {
    ours.Step(kDt);
    bare->update(kDt, nullptr);
    keepWalking();
  }

  using Clock = std::chrono::steady_clock;
  double oursTotal = 0, bareTotal = 0;
  // Both crowds step back to back in each iteration, so they share the machine's conditions. Only
  // our step counts as the benchmark's time; the bare one goes into its own total.
  for (auto _ : state) {
    auto t0 = Clock::now();
    ours.Step(kDt);
    auto t1 = Clock::now();
    bare->update(kDt, nullptr);
    auto t2 = Clock::now();
    double o = std::chrono::duration<double>(t1 - t0).count();
    oursTotal += o;
    bareTotal += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
    state.PauseTiming();
    keepWalking();
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ours_us"] = 1e6 * oursTotal / iterations;
  state.counters["bare_us"] = 1e6 * bareTotal / iterations;
  // A ratio of 1.25 means our step took 25% longer than the bare update.
  state.counters["ratio"] = bareTotal > 0 ? oursTotal / bareTotal : 0;
  dtFreeCrowd(bare);
}
BENCHMARK(BM_CrowdStep)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_TownNavMeshColdBuild(benchmark::State& state) {
  Log::SetStderr(false);
  NavMeshInput town = navtest::TownScene(kTownSize);
  NavBuildInfo info;
  // With no cache passed, each iteration does the whole build; making the town scene stays outside
  // the timing.
  for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Build(town, nullptr, &info));
  state.counters["polygons"] = info.polygons;
  state.counters["kilobytes"] = info.dataBytes / 1024.0;
}
BENCHMARK(BM_TownNavMeshColdBuild)->Unit(benchmark::kMillisecond);

void BM_TownNavMeshFromMemoryCache(benchmark::State& state) {
  NavMeshInput town = navtest::TownScene(kTownSize);
  NavMeshCache cache;
  // Fills the cache first, so the timed builds can be answered from it.
  NavMesh::Build(town, &cache);
  NavBuildInfo info;
  for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Build(town, &cache, &info));
  // info describes the last build, so a miss there fails the benchmark instead of passing off a
  // full build as a cache hit.
  if (!info.fromMemoryCache) state.SkipWithError("not served from the memory cache");
}
BENCHMARK(BM_TownNavMeshFromMemoryCache)->Unit(benchmark::kMicrosecond);

void BM_TownNavMeshFromDiskCache(benchmark::State& state) {
  NavMeshInput town = navtest::TownScene(kTownSize);
  auto folder = std::filesystem::temp_directory_path() / "pt-bench-navcache";
  NavMeshCache cache;
  cache.folder = folder.string();
  NavMesh::Build(town, &cache);
  NavBuildInfo info;
  for (auto _ : state) {
    // Needed on each pass: the build before it may have left the mesh in memory, which would then
    // answer in place of the disk. Its cost is part of the measured time.
    cache.ClearMemory();
    benchmark::DoNotOptimize(NavMesh::Build(town, &cache, &info));
  }
  if (!info.fromDiskCache) state.SkipWithError("not served from the disk cache");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TownNavMeshFromDiskCache)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pt
