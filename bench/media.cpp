// Costs of animation, particles, sound and meshes: per frame, per burst, per buffer, per mesh.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/effects/ParticleSimulation.h"
#include "engine/render/Mesh.h"
#include "engine/services/EngineServices.h"
#include "game/setup/GameSounds.h"

namespace pt {
namespace {

constexpr char kGraph[] = R"({
  "parameters": {"isRunning": "bool", "ArrestAttack": "trigger"},
  "entry": "Idle",
  "states": {"Idle": {"clip": "Idle"}, "Run": {"clip": "Run"}, "Hit": {"clip": "ArrestAttack"}},
  "transitions": [
    {"from": "any", "to": "Hit", "when": [{"trigger": "ArrestAttack"}], "fade": 0.05},
    {"from": "Idle", "to": "Run", "when": [{"param": "isRunning", "is": true}], "fade": 0.1},
    {"from": "Run", "to": "Idle", "when": [{"param": "isRunning", "is": false}], "fade": 0.1},
    {"from": "Hit", "to": "Idle", "exitTime": 1.0, "fade": 0.1}
  ]
})";

// The parse result is dereferenced unchecked, so kGraph must stay a graph that Parse accepts. The
// graph is returned by value and does not depend on the local reader's lifetime here.
AnimationGraph ParseGraph() {
  DataReader reader("bench");
  return *AnimationGraph::Parse(Json::parse(kGraph), reader);
}

// One frame of many animated models, each with the eight parts of a character, in a scene.
void BM_AnimatedModelsFrame(benchmark::State& state) {
  Log::SetStderr(false);
  // Declared before the runtime, so it is destroyed after it: the controllers are handed this
  // graph's address.
  const AnimationGraph graph = ParseGraph();
  Runtime runtime;
  InstallEngine(runtime);
  // Non-owning pointers, filled when LoadSceneNow runs the factory; the components belong to the
  // scene's objects.
  std::vector<AnimationController*> controllers;
  runtime.SetSceneFactory([&](Runtime& rt, int index) {
    auto scene = std::make_unique<Scene>(rt, index, "bench");
    for (int i = 0; i < state.range(0); ++i) {
      SceneObject& model = scene->CreateObject("Model");
      // Seven children, which with the model itself make eight objects.
      for (const char* part : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR", "Cap"}) {
        scene->CreateObject(part, &model);
      }
      auto& c = model.AddComponent<AnimationController>();
      c.SetGraph(&graph);
      // Even-numbered models run and odd ones idle, so both looping states are in the mix.
      c.SetBool("isRunning", i % 2 == 0);
      controllers.push_back(&c);
    }
    return scene;
  });
  runtime.LoadSceneNow(0);
  int frame = 0;
  for (auto _ : state) {
    // Every 30th frame one model is triggered, which adds fades to and from Hit. With 50 models,
    // frames 30, 60, 90, 120 and 150 pick models 30, 10, 40, 20 and 0, then the cycle repeats.
    if (++frame % 30 == 0) controllers[frame % controllers.size()]->SetTrigger("ArrestAttack");
    runtime.Frame(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatedModelsFrame)->Arg(1)->Arg(50)->Arg(200);

void BM_ParticleBurstFrame(benchmark::State& state) {
  ParticleSimulation sim;
  BurstSettings s;
  s.count = static_cast<int>(state.range(0));
  s.lifetime = 1e9f;  // live for the whole run
  // Played once before the loop, so the timing covers advancing a constant number of particles and
  // not the burst's creation.
  sim.Play(s, {}, 1);
  for (auto _ : state) {
    sim.Advance(1.0f / 60);
    benchmark::DoNotOptimize(sim.Particles().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleBurstFrame)->Arg(20)->Arg(200);

void BM_SynthesizeEveryClip(benchmark::State& state) {
  ClipRecipes recipes;
  AddGameSounds(recipes);
  for (auto _ : state) {
    for (std::string_view name : recipes.Names()) benchmark::DoNotOptimize(recipes.Make(name));
  }
}
BENCHMARK(BM_SynthesizeEveryClip)->Unit(benchmark::kMillisecond);

// One 10 ms device buffer (480 stereo frames at 48 kHz) with several voices playing.
void BM_MixBuffer(benchmark::State& state) {
  // Owns the clip that all the voices share by raw pointer; declared before the mixer, so it
  // outlives it.
  auto cheer = GameSound("Cheer");
  AudioMixer mixer(48000);
  std::vector<int16_t> buffer(480 * 2);
  for (auto _ : state) {
    state.PauseTiming();
    // Restarting the voices untimed gives each iteration the same load; otherwise they would add
    // up from one iteration to the next.
    mixer.StopAll();
    for (int i = 0; i < state.range(0); ++i) mixer.Play(cheer.get(), 0.5f);
    state.ResumeTiming();
    mixer.Mix(buffer.data(), 480, 2);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8);

void BM_MakePrimitive(benchmark::State& state) {
  auto shape = static_cast<PrimitiveShape>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(MakePrimitive(shape, {1, 2, 1}));
  state.SetLabel(std::string(PrimitiveShapeName(shape)));
}
// Both ends are included, so this makes seven runs, one for each value from 0 to 6 cast to
// PrimitiveShape.
BENCHMARK(BM_MakePrimitive)->DenseRange(0, 6);

}  // namespace
}  // namespace pt
