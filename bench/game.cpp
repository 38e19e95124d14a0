// The whole program headless on the first map, as a player's phone would run it: the launch to
// the first gameplay frame (the very first one, with no navmesh of this device's own yet, and a
// warm one), the autopilot's frames during play (mean and p99), the real-time factor (game
// seconds per wall second) with Bullet's share of a frame, and the peak memory of a ten-minute
// autopilot run.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/PhysicsService.h"
#include "tests/app/CountingAllocator.h"

namespace pt {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;

std::filesystem::path FreshFolder(const char* name) {
  auto folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// This thread's processor seconds: unlike the wall clock, not raised by the time the system
// gives other programs (on a shared machine the slowest wall frame is a preemption).
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// The p-quantile of v (sorted in place).
double Quantile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / double(v.size());
}

LaunchOptions FirstMap(const std::filesystem::path& data, bool autopilot) {
  LaunchOptions o;
  o.content = PT_SOURCE_DIR "/content";
  o.scene = 1;
  o.headless = true;
  o.autopilot = autopilot;
  o.store = (data / "progress.db").string();
  o.analytics = (data / "analytics.jsonl").string();
  return o;
}

// Launch to the end of the first gameplay frame, in seconds; false when the game did not start.
bool TimeLaunch(const LaunchOptions& options, double& seconds, NavBuildInfo* navmesh) {
  auto t0 = Clock::now();
  Game game(options);
  std::string error;
  if (!game.Start(error)) return false;
  game.Frame(options.dt);
  seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (navmesh)
    if (Scene* s = game.GetRuntime().ActiveScene())
      *navmesh = s->Service<NavigationService>().BuildInfo();
  return true;
}

void Launch(benchmark::State& state, bool warm) {
  Log::SetStderr(false);
  auto data = FreshFolder("pt-bench-launch");
  LaunchOptions options = FirstMap(data, false);
  double seconds = 0;
  NavBuildInfo navmesh;
  if (warm && !TimeLaunch(options, seconds, nullptr)) state.SkipWithError("the game did not start");
  for (auto _ : state) {
    // The very first launch: nothing of this device's own on disk yet.
    if (!warm) data = FreshFolder("pt-bench-launch");
    if (!TimeLaunch(options, seconds, &navmesh)) {
      state.SkipWithError("the game did not start");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["navmesh_ms"] = navmesh.milliseconds;
  state.counters["navmesh_built"] =
      !(navmesh.fromShipped || navmesh.fromDiskCache || navmesh.fromMemoryCache);
  std::filesystem::remove_all(data);
}

void BM_LaunchFirst(benchmark::State& state) {
  Launch(state, false);
}
BENCHMARK(BM_LaunchFirst)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LaunchWarm(benchmark::State& state) {
  Launch(state, true);
}
BENCHMARK(BM_LaunchWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

// The autopilot plays range(0) game seconds from a fresh start (after a warm launch); each
// benchmark iteration is one such run. Reports the frames' mean and p99, the real-time factor, and
// how much of the slow end the ropes make.
void BM_AutopilotPlay(benchmark::State& state) {
  Log::SetStderr(false);
  auto data = FreshFolder("pt-bench-play");
  const int frames = int(double(state.range(0)) / kDt);
  std::vector<double> times(static_cast<size_t>(frames));
  std::vector<double> cpu(static_cast<size_t>(frames));
  std::vector<double> ropeless;  // the frames that end with no rope hanging
  std::vector<double> stepped;   // the frames that ran a fixed step (processor time)
  ropeless.reserve(times.size());
  stepped.reserve(times.size());
  double total = 0, mean = 0, p99 = 0, p99Ropeless = 0, meanRopeless = 0, solver = 0, worst = 0,
         allocs = 0, allocFrames = 0, worstAt = 0, cpuMean = 0, cpuP99 = 0, cpuWorst = 0,
         cpuWorstAt = 0, firstFrame = 0, stepMean = 0, stepP99 = 0, stepShare = 0;
  int arrests = 0;
  for (auto _ : state) {
    std::filesystem::remove(data / "progress.db");
    Game game(FirstMap(data, true));
    std::string error;
    if (!game.Start(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    ropeless.clear();
    stepped.clear();
    double solved = 0;
    for (int f = 0; f < frames; ++f) {
      const long long allocs0 = test::HeapAllocations();
      const double c0 = ThreadSeconds();
      auto t0 = Clock::now();
      game.Frame(kDt);
      times[size_t(f)] = std::chrono::duration<double>(Clock::now() - t0).count();
      cpu[size_t(f)] = ThreadSeconds() - c0;
      allocs += test::HeapAllocations() - allocs0;
      allocFrames += test::HeapAllocations() > allocs0;
      if (Scene* scene = game.GetRuntime().ActiveScene()) {
        const PhysicsWorld& world = scene->Service<PhysicsService>().World();
        if (world.JointCount() == 0) ropeless.push_back(times[size_t(f)]);
        // Bullet runs in every fixed step and nowhere else.
        if (world.SolverSeconds() > solved) stepped.push_back(cpu[size_t(f)]);
        solved = world.SolverSeconds();
      }
    }
    arrests = game.GetAutopilot()->Arrests();
    solver = solved;
    double sum = 0;
    for (double t : times) sum += t;
    std::vector<double> sorted = times;
    worst = *std::max_element(times.begin(), times.end());
    worstAt = double(std::max_element(times.begin(), times.end()) - times.begin()) * kDt;
    mean = sum / frames;
    p99 = Quantile(sorted, 0.99);
    meanRopeless = Mean(ropeless);
    p99Ropeless = Quantile(ropeless, 0.99);
    // The first frame starts every component of the map: the launch benchmarks count it, so the
    // worst frame of play is looked for after it.
    cpuMean = Mean(cpu);
    firstFrame = cpu[0];
    auto cpuMax = std::max_element(cpu.begin() + std::min(frames, 1), cpu.end());
    cpuWorst = cpuMax == cpu.end() ? 0 : *cpuMax;
    cpuWorstAt = double(cpuMax - cpu.begin()) * kDt;
    sorted = cpu;
    cpuP99 = Quantile(sorted, 0.99);
    stepShare = frames > 0 ? double(stepped.size()) / frames : 0;
    stepMean = Mean(stepped);
    stepP99 = Quantile(stepped, 0.99);
    total += sum;
    state.SetIterationTime(sum);
  }
  const double it = double(state.iterations());
  state.counters["frame_mean_us"] = 1e6 * mean;
  state.counters["p99/mean"] = mean > 0 ? p99 / mean : 0;
  // Where the slowest frames come from: the share of frames with a rope hanging (nine links on
  // ten hinges a person, each link a Bullet body), and the other frames alone, their p99 set
  // against their own mean (the rope frames would raise a shared one).
  state.counters["rope_frames"] = frames > 0 ? 1 - double(ropeless.size()) / frames : 0;
  state.counters["p99_ropeless/mean_ropeless"] = meanRopeless > 0 ? p99Ropeless / meanRopeless : 0;
  // The slowest frame of all against the mean.
  state.counters["max/mean"] = mean > 0 ? worst / mean : 0;
  state.counters["max_at_s"] = worstAt;  // the game second it falls in
  // The same by this thread's processor time, which the rest of a busy machine does not raise;
  // the worst frame of play (after the first) and the game second it falls in.
  state.counters["cpu_mean_us"] = 1e6 * cpuMean;
  state.counters["cpu_p99/mean"] = cpuMean > 0 ? cpuP99 / cpuMean : 0;
  state.counters["cpu_max/mean"] = cpuMean > 0 ? cpuWorst / cpuMean : 0;
  state.counters["cpu_max_at_s"] = cpuWorstAt;
  state.counters["first_frame/mean"] = cpuMean > 0 ? firstFrame / cpuMean : 0;
  // A frame of 1/60 s runs no fixed step of 0.02 s or one: the frames without one (about one in
  // six) lower the mean, so the frames with one are also set against their own mean.
  state.counters["step_frames"] = stepShare;
  state.counters["step_p99/step_mean"] = stepMean > 0 ? stepP99 / stepMean : 0;
  state.counters["game_s/wall_s"] = total > 0 ? it * double(frames) * kDt / total : 0;
  state.counters["arrests"] = arrests;
  // Heap allocations of a frame (the autopilot's included), and the share of frames that make any.
  state.counters["allocs/frame"] = frames > 0 ? allocs / (it * frames) : 0;
  state.counters["alloc_frames"] = frames > 0 ? allocFrames / (it * frames) : 0;
  // Bullet's own share of a frame, to tell the world's cost from the game's and the autopilot's.
  state.counters["bullet_us"] = frames > 0 ? 1e6 * solver / frames : 0;
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_AutopilotPlay)->Arg(120)->Arg(600)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident memory at its peak (kB) since the last reset: Linux clears the peak on writing 5 to
// clear_refs.
long PeakResidentKb(bool reset) {
  if (reset) std::ofstream("/proc/self/clear_refs") << "5";
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// In a process of its own (a fork made before anything else is loaded into it would be better
// still; this one starts from what the benchmark program holds, which before_MB shows), so what
// earlier benchmarks left does not count as the game's.
void BM_TenMinutesPeakMemory(benchmark::State& state) {
  Log::SetStderr(false);
  auto data = FreshFolder("pt-bench-memory");
  long figures[3] = {0, 0, 0};  // before, at the start, at the peak
  for (auto _ : state) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    pid_t child = fork();
    if (child == 0) {
      ::close(pipe[0]);
      long out[3] = {PeakResidentKb(true), 0, 0};
      {
        Game game(FirstMap(data, true));
        std::string error;
        if (game.Start(error)) {
          out[1] = PeakResidentKb(false);
          for (int f = 0; f < int(600 / kDt); ++f) game.Frame(kDt);
          out[2] = PeakResidentKb(false);
        }
      }
      ssize_t written = ::write(pipe[1], out, sizeof out);
      _exit(written == ssize_t(sizeof out) ? 0 : 1);
    }
    ::close(pipe[1]);
    ssize_t got = child > 0 ? ::read(pipe[0], figures, sizeof figures) : 0;
    ::close(pipe[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (got != ssize_t(sizeof figures) || figures[2] == 0) {
      state.SkipWithError("the game did not start in its process");
      break;
    }
  }
  const long before = figures[0], after = figures[1], peak = figures[2];
  state.counters["peak_MB"] = double(peak) / 1024.0;
  state.counters["at_start_MB"] = double(after) / 1024.0;
  state.counters["before_MB"] = double(before) / 1024.0;
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_TenMinutesPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace pt
