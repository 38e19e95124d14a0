// Cost of one progress write on a temporary file: the median and the worst case over 10,000
// sets, and over the sets of autopiloted play. The worst case is the one a frame feels, so it
// is reported beside the median.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteProgressStore.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeTempDir() {
  char pattern[] = "/tmp/pt-bench-store-XXXXXX";
  return mkdtemp(pattern) ? fs::path(pattern) : fs::temp_directory_path();
}

// The game's own handful of keys, written in turn as coins and purchases would.
const char* const kKeys[] = {"Money",    "Speed",         "Income",           "Handcuff",
                             "Hireling", "HirelingSpeed", "HirelingCapacity", "ZoomState"};

void BM_SetIntTenThousand(benchmark::State& state) {
  constexpr int kSets = 10000;
  fs::path dir = MakeTempDir();
  std::vector<double> micros(kSets);
  for (auto _ : state) {
    fs::remove(dir / "progress.db");
    pt::SqliteProgressStore store((dir / "progress.db").string());
    for (int i = 0; i < kSets; ++i) {
      auto begin = std::chrono::steady_clock::now();
      store.SetInt(kKeys[i % std::size(kKeys)], i);
      auto end = std::chrono::steady_clock::now();
      micros[i] = std::chrono::duration<double, std::micro>(end - begin).count();
    }
    state.PauseTiming();
    store.Checkpoint();
    state.ResumeTiming();
  }
  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  state.counters["median_us"] = sorted[kSets / 2];
  state.counters["p99_us"] = sorted[kSets * 99 / 100];
  state.counters["worst_us"] = sorted.back();
  fs::remove_all(dir);
}
BENCHMARK(BM_SetIntTenThousand)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GetInt(benchmark::State& state) {
  pt::SqliteProgressStore store(":memory:");
  for (const char* key : kKeys) store.SetInt(key, 1);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(kKeys[i++ % std::size(kKeys)]));
}
BENCHMARK(BM_GetInt);

void BM_Checkpoint(benchmark::State& state) {
  fs::path dir = MakeTempDir();
  pt::SqliteProgressStore store((dir / "progress.db").string());
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 100; ++i) store.SetInt(kKeys[i % std::size(kKeys)], i);
    state.ResumeTiming();
    store.Checkpoint();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_Checkpoint)->Unit(benchmark::kMicrosecond);

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// This thread's context switches so far: the ones it asked for (it slept on a lock or the
// disk) and the ones forced on it (another program took the processor).
std::pair<long, long> Switches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// The file store with each write timed: its wall time, and the part of it this thread spent
// off the processor, told apart as waits (it slept) and preemptions.
class TimedStore final : public pt::ProgressStore {
 public:
  explicit TimedStore(const std::string& path) : store_(path) {}
  int GetInt(std::string_view key, int defaultValue) override {
    return store_.GetInt(key, defaultValue);
  }
  void SetInt(std::string_view key, int value) override {
    Timed([&] { store_.SetInt(key, value); });
  }
  void DeleteKey(std::string_view key) override {
    Timed([&] { store_.DeleteKey(key); });
  }
  bool HasKey(std::string_view key) override { return store_.HasKey(key); }
  void Checkpoint() override { store_.Checkpoint(); }

  double now = 0;  // the game second, set by the caller
  std::vector<double> wall, offCpu;
  double worstAt = 0;
  double worstSlept = 0;  // the longest set in which this thread slept
  int slept = 0, preempted = 0;

 private:
  template <typename F>
  void Timed(F&& write) {
    auto [asked0, forced0] = Switches();
    double c0 = ThreadSeconds();
    auto t0 = std::chrono::steady_clock::now();
    write();
    double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    auto [asked, forced] = Switches();
    if (wall.empty() || w > *std::max_element(wall.begin(), wall.end())) worstAt = now;
    wall.push_back(w);
    offCpu.push_back(std::max(0.0, w - (ThreadSeconds() - c0)));
    if (asked > asked0) {
      ++slept;
      worstSlept = std::max(worstSlept, w);
    }
    preempted += forced > forced0;
  }
  pt::SqliteProgressStore store_;
};

// The sets of range(0) seconds of autopiloted play on the first map, on a file store with its
// checkpoint thread: the longest one is a frame's wait.
void BM_SetsDuringAutopilot(benchmark::State& state) {
  pt::Log::SetStderr(false);
  constexpr float kDt = 1.0f / 60.0f;
  fs::path dir = MakeTempDir();
  const int frames = int(double(state.range(0)) / kDt);
  std::vector<double> wall, offCpu;
  double worstAt = 0, worstSlept = 0;
  int slept = 0, preempted = 0;
  for (auto _ : state) {
    fs::remove(dir / "progress.db");
    TimedStore* timed = nullptr;
    pt::LaunchOptions o;
    o.content = PT_SOURCE_DIR "/content";
    o.scene = 1;
    o.headless = true;
    o.autopilot = true;
    o.store = (dir / "progress.db").string();
    o.analytics = (dir / "analytics.jsonl").string();
    pt::Game game(o);
    // Made as the game makes its own: a service of the runtime, which the game's parts find.
    game.SetStoreMaker([&](pt::Runtime& runtime, const std::string& path) -> pt::ProgressStore& {
      return *(timed = &runtime.Emplace<pt::ProgressStore, TimedStore>(path));
    });
    std::string error;
    if (!game.Start(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    for (int f = 0; f < frames; ++f) {
      timed->now = f * kDt;
      game.Frame(kDt);
    }
    wall = timed->wall;
    offCpu = timed->offCpu;
    worstAt = timed->worstAt;
    worstSlept = timed->worstSlept;
    slept = timed->slept;
    preempted = timed->preempted;
  }
  std::vector<double> sorted = wall;
  std::sort(sorted.begin(), sorted.end());
  std::sort(offCpu.begin(), offCpu.end());
  if (!sorted.empty()) {
    state.counters["sets"] = double(sorted.size());
    state.counters["median_us"] = 1e6 * sorted[sorted.size() / 2];
    state.counters["p99_us"] = 1e6 * sorted[sorted.size() * 99 / 100];
    state.counters["worst_us"] = 1e6 * sorted.back();
    state.counters["worst_at_s"] = worstAt;
    state.counters["worst_off_cpu_us"] = 1e6 * offCpu.back();
    state.counters["slept"] = slept;
    state.counters["worst_slept_us"] = 1e6 * worstSlept;
    state.counters["preempted"] = preempted;
    state.counters["over_1ms"] =
        double(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 1e-3));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SetsDuringAutopilot)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
