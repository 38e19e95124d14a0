// One frame of a scene with 10,000 scene objects carrying a few components each: a steady
// frame, and one in which an object is switched on or off, so the passes redo their lists.
// Counts the heap allocations of a frame too.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "tests/app/CountingAllocator.h"

namespace pt {
namespace {

class Spinner : public Component {
  PT_COMPONENT(Spinner)
 public:
  float degreesPerSecond = 90;
  static void Reflect(TypeBuilder<Spinner>& t) {
    t.Field("degreesPerSecond", &Spinner::degreesPerSecond);
  }

 protected:
  void OnTick() override {
    SceneObject& o = Object();
    o.SetLocalRotation(o.LocalRotation() *
                       Quat::AngleAxis(degreesPerSecond * GetTime().delta, Vec3::Up()));
  }
};

class Idle : public Component {
  PT_COMPONENT(Idle)
};

class Bobber : public Component {
  PT_COMPONENT(Bobber)
 protected:
  void OnLateTick() override {
    Vec3 p = Object().LocalPosition();
    p.y = 0.1f * float(GetTime().time - long(GetTime().time));
    Object().SetLocalPosition(p);
  }
};

// 1000 groups of a parent and nine children, like crime scenes and their persons.
void RunTenThousandObjects(benchmark::State& state, bool toggleEachFrame) {
  Log::SetStderr(false);
  Runtime runtime;
  runtime.SetSceneFactory([](Runtime& rt, int) {
    auto scene = std::make_unique<Scene>(rt, 0, "Bench");
    for (int g = 0; g < 1000; ++g) {
      SceneObject& group = scene->CreateObject("Group");
      group.AddComponent<Idle>();
      for (int c = 0; c < 9; ++c) {
        SceneObject& o = scene->CreateObject("Person", &group);
        o.SetLocalPosition({float(c), 0, float(g)});
        o.AddComponent<Spinner>();
        o.AddComponent<Idle>();
        o.AddComponent<Bobber>();
      }
    }
    return scene;
  });
  runtime.LoadSceneNow(0);
  SceneObject* toggled = runtime.ActiveScene()->Roots()[500];
  runtime.Frame(1.0f / 60.0f);
  long long before = test::HeapAllocations();
  for (auto _ : state) {
    if (toggleEachFrame) toggled->SetActive(!toggled->ActiveSelf());
    runtime.Frame(1.0f / 60.0f);
  }
  state.counters["objects"] = double(runtime.ActiveScene()->ObjectCount());
  state.counters["allocs/frame"] =
      double(test::HeapAllocations() - before) / double(state.iterations());
}

void BM_FrameTenThousandObjects(benchmark::State& state) {
  RunTenThousandObjects(state, false);
}
BENCHMARK(BM_FrameTenThousandObjects)->Unit(benchmark::kMicrosecond);

void BM_FrameTenThousandObjectsOneSwitched(benchmark::State& state) {
  RunTenThousandObjects(state, true);
}
BENCHMARK(BM_FrameTenThousandObjectsOneSwitched)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pt
