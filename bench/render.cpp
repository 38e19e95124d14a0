// The desktop renderer: gathering a town of boxes and people from the scene on the CPU, and
// drawing it through GL ES 3 (offscreen EGL unless SDL_VIDEODRIVER says otherwise; llvmpipe
// without a GPU, so the draw figures are the CPU rasteriser's).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "app/desktop/OccluderFade.h"
#include "app/desktop/RenderList.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiBatch.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/Window.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/EngineServices.h"

namespace pt {
namespace {

// A grid of boxes, and people of eight parts each, under a camera.
std::unique_ptr<Scene> Town(Runtime& runtime, int boxes, int people) {
  auto scene = std::make_unique<Scene>(runtime, 1, "Town");
  SceneObject& cam = scene->CreateObject("Camera");
  cam.SetPosition({0, 30, -40});
  cam.SetEulerAngles({35, 0, 0});
  cam.AddComponent<Camera>();
  scene->CreateObject("Sun").AddComponent<DirectionalLight>();
  for (int i = 0; i < boxes; ++i) {
    SceneObject& box = scene->CreateObject("Box");
    box.SetPosition({float(i % 25) * 2 - 24, 0.5f, float(i / 25) * 2 - 20});
    box.AddComponent<MeshRenderer>();
  }
  for (int i = 0; i < people; ++i) {
    SceneObject& person = scene->CreateObject("Person");
    person.SetPosition({float(i % 10) * 3 - 15, 0, float(i / 10) * 3});
    for (int part = 0; part < 8; ++part) {
      SceneObject& p = scene->CreateObject("Part", &person);
      p.SetLocalPosition({0, 0.25f * float(part), 0});
      auto& r = p.AddComponent<MeshRenderer>();
      r.shape = part % 2 ? PrimitiveShape::Capsule : PrimitiveShape::Sphere;
      r.size = {0.3f, 0.6f, 0.3f};
    }
  }
  scene->Begin();
  return scene;
}

void BM_GatherScene(benchmark::State& state) {
  Log::SetStderr(false);
  Runtime runtime;
  InstallEngine(runtime);
  auto scene = Town(runtime, int(state.range(0)), int(state.range(1)));
  RenderList list;
  for (auto _ : state) {
    GatherScene(*scene, 540, 960, nullptr, list);
    benchmark::DoNotOptimize(list.InstanceCount());
  }
  state.counters["instances"] = list.InstanceCount();
  state.counters["batches"] = double(list.Batches().size());
  state.counters["blobs"] = double(list.blobs.size());
}
BENCHMARK(BM_GatherScene)->Args({500, 0})->Args({500, 100})->Args({2000, 300});

// The first map as its first frame shows it: the whole gather, and the thinning of what stands
// in front of the officer and the camera's aim alone (part of the gather).
void BM_GatherFirstMap(benchmark::State& state) {
  Log::SetStderr(false);
  auto data = std::filesystem::temp_directory_path() / "pt-bench-gather";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  LaunchOptions o;
  o.content = PT_SOURCE_DIR "/content";
  o.scene = 1;
  o.headless = true;
  o.store = (data / "progress.db").string();
  o.analytics = (data / "analytics.jsonl").string();
  Game game(o);
  std::string error;
  if (!game.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  game.Frame(1.0f / 60.0f);
  const Scene& scene = *game.GetRuntime().ActiveScene();
  RenderList list;
  std::vector<Vec3> focus;
  bool fadeOnly = state.range(0) != 0;
  GatherScene(scene, 540, 960, nullptr, list);
  for (auto _ : state) {
    if (fadeOnly) {
      FocusPoints(scene, list.view, focus);
      FadeOccluders(focus, list);
    } else {
      GatherScene(scene, 540, 960, nullptr, list);
    }
    benchmark::DoNotOptimize(list);
  }
  state.counters["instances"] = list.InstanceCount();
  state.SetLabel(fadeOnly ? "fade only" : "whole gather");
}
BENCHMARK(BM_GatherFirstMap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole 3-D pass on the GL driver, with glFinish so the time is the frame's.
void BM_DrawScene(benchmark::State& state) {
  Log::SetStderr(false);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Window window;
  WindowSettings ws;
  ws.hidden = true;
  std::string error;
  if (!window.Open(ws, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    SceneRenderer renderer;
    if (!renderer.Init(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Runtime runtime;
    InstallEngine(runtime);
    auto scene = Town(runtime, int(state.range(0)), int(state.range(1)));
    RenderList list;
    GatherScene(*scene, 540, 960, nullptr, list);
    for (auto _ : state) {
      FrameStats() = {};
      renderer.Draw(list, 540, 960);
      glFinish();
    }
    state.counters["drawCalls"] = FrameStats().drawCalls;
    state.counters["triangles"] = FrameStats().triangles;
  }
  window.Close();
}
BENCHMARK(BM_DrawScene)->Args({500, 0})->Args({500, 100})->Unit(benchmark::kMillisecond);

// A screen of text: laying out and recording the vertices of 40 labels.
void BM_RecordText(benchmark::State& state) {
  static SdfAtlas atlas;
  static bool built = [] {
    std::string error;
    return atlas.Build("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error);
  }();
  if (!built) {
    state.SkipWithError("no DejaVu font");
    return;
  }
  UiBatch batch(atlas);
  for (auto _ : state) {
    batch.Clear();
    for (int i = 0; i < 40; ++i)
      batch.Text({{10, float(i) * 22}, {300, float(i) * 22 + 20}}, "Criminal caught: +25 money", 18,
                 TextAlignment::MiddleLeft, {0, 0, 0, 1});
    benchmark::DoNotOptimize(batch.Vertices().data());
  }
  state.counters["vertices"] = double(batch.Vertices().size());
}
BENCHMARK(BM_RecordText);

}  // namespace
}  // namespace pt
