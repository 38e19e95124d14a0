// The first map's drawn frame, as a phone draws it: the game's frame with the autopilot playing,
// body interpolation, the gather, the interface and the draw submission, on an offscreen GL
// context (llvmpipe here), at pixel ratios 1 and 3. Reports
// - game_cpu_us: the game's own CPU time per frame (the thread's CPU clock, median frame), with
//   every GL call returning at once, so neither the driver's work nor its rasteriser threads
//   (which share this CPU's caches, as a phone's GPU does not) are in it;
// - gl_us: the wall time spent inside GL calls per frame with the driver on, glFinish included;
// - draw calls, triangles, and the fragments shaded per pixel (count:1, a counting pass).

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/Gl.h"
#include "engine/core/Log.h"

namespace {

using Clock = std::chrono::steady_clock;
long long gGlNanoseconds = 0;
bool gDriverOff = false;  // every GL call returns at once (and 0)

// Times one call into the driver.
struct GlTimer {
  Clock::time_point start = Clock::now();
  ~GlTimer() {
    gGlNanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
  }
};

// The driver's own entry point. Opened by name: with every entry point defined here, the linker
// may have left the library out.
template <class F>
F Real(const char* name) {
  static void* driver = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_GLOBAL);
  return reinterpret_cast<F>(dlsym(driver ? driver : RTLD_NEXT, name));
}

}  // namespace

// Our own definitions of the entry points win over the driver's at link time; each forwards to
// the driver's and adds the time the call took.
#define PT_GL_TIMED(ret, name, params, args)       \
  extern "C" ret name params {                     \
    static auto real = Real<ret(*) params>(#name); \
    if (gDriverOff) return ret();                  \
    GlTimer timer;                                 \
    return real args;                              \
  }
#include "bench/GlTimed.h"
#undef PT_GL_TIMED

namespace pt {
namespace {

constexpr float kDt = 1.0f / 60.0f;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

LaunchOptions FirstMap(const std::filesystem::path& data, int ratio) {
  LaunchOptions o;
  o.content = PT_SOURCE_DIR "/content";
  o.scene = 1;
  o.autopilot = true;
  o.store = (data / "progress.db").string();
  o.analytics = (data / "analytics.jsonl").string();
#ifdef PT_BEFORE
  // No pixel ratio of its own: a drawable that many times as large.
  o.width = 540 * ratio;
  o.height = 960 * ratio;
#else
  (void)ratio;
#endif
  return o;
}

std::filesystem::path FreshFolder() {
  auto folder = std::filesystem::temp_directory_path() / "pt-bench-draw";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// range(0): the pixel ratio; range(1): 1 to count the shaded fragments instead of timing.
// Plays 5 s of warm-up, then measures 5 s of play with the driver and 5 s without.
void BM_DrawnFrame(benchmark::State& state) {
  Log::SetStderr(false);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int ratio = int(state.range(0));
  const bool counting = state.range(1) != 0;
  const int warmup = int(5 / kDt), measured = int(5 / kDt);
  double gameSeconds = 0, glSeconds = 0, shaded = 0, frames = 0;
  std::vector<double> perFrame;  // the game's own seconds of each measured frame
  DrawStats draws;
  perFrame.reserve(size_t(measured));
  int maxDrawCalls = 0;
  for (auto _ : state) {
    auto data = FreshFolder();
    Game game(FirstMap(data, ratio));
    InstallDesktop(game.GetRuntime());
    std::string error;
    if (!game.Start(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    SetShadeCounting(counting);
    DesktopApp app(game);
    DesktopSettings settings;
    settings.hidden = true;
    settings.sound = false;
#ifndef PT_BEFORE
    settings.pixelRatio = ratio;
#endif
    if (!app.Open(error, settings)) {
      state.SkipWithError(error.c_str());
      break;
    }
    for (int f = 0; f < warmup; ++f) {
      app.Frame(kDt);
      glFinish();
    }
    std::vector<uint8_t> rgba;
    for (int f = 0; f < measured; ++f) {
      long long gl0 = gGlNanoseconds;
      app.Frame(kDt);
      glFinish();
      double gl = double(gGlNanoseconds - gl0) * 1e-9;
      glSeconds += gl;
      draws = app.LastDraws();
      maxDrawCalls = std::max(maxDrawCalls, draws.drawCalls);
      if (counting && f % 30 == 0) {
        int w = 0, h = 0;
        if (!app.Capture(rgba, w, h)) continue;
        double sum = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) sum += rgba[i];
        shaded += sum / (double(w) * h);
        frames += 1;
      }
    }
    if (!counting) {
      gDriverOff = true;
      for (int f = 0; f < measured; ++f) {
        double t0 = ThreadSeconds();
        app.Frame(kDt);
        double cpu = ThreadSeconds() - t0;
        gameSeconds += cpu;
        perFrame.push_back(cpu);
      }
      gDriverOff = false;
    }
    SetShadeCounting(false);
    std::filesystem::remove_all(data);
  }
  double n = double(state.iterations()) * measured;
  if (!counting) {
    // The median frame as well as the mean, which the frames with a verdict or a burst raise.
    std::sort(perFrame.begin(), perFrame.end());
    state.counters["game_cpu_us"] = 1e6 * perFrame[perFrame.size() / 2];
    state.counters["game_cpu_mean_us"] = 1e6 * gameSeconds / n;
    state.counters["gl_us"] = 1e6 * glSeconds / n;
  } else {
    state.counters["shaded_per_px"] = frames > 0 ? shaded / frames : 0;
  }
  state.counters["draw_calls"] = draws.drawCalls;
  state.counters["draw_calls_max"] = maxDrawCalls;
  state.counters["triangles"] = draws.triangles;
}
BENCHMARK(BM_DrawnFrame)
    ->ArgNames({"ratio", "count"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace pt
