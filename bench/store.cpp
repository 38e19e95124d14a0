// Cost of one progress write on a temporary file: the median and the worst case over 10,000
// sets. The worst case is the one a frame feels, so it is reported beside the median.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
