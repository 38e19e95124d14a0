#pragma once
// A small test world: a runtime whose scenes are built by a lambda, stepped frame by frame
// with a fixed delta time, with the log captured, an in-memory store and a recording platform.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/RecordingPlatform.h"
#include "engine/store/SqliteProgressStore.h"

namespace pt::test {

class World {
 public:
  using Builder = std::function<void(Scene&)>;

  World();
  ~World();

  // Builds and begins a scene; further builders can be registered for LoadScene(index).
  Scene& Load(Builder build, int buildIndex = 1);
  void SetBuilder(int buildIndex, Builder build) { builders_[buildIndex] = std::move(build); }
  // Runs frames of dt seconds each.
  void Step(int frames = 1, float dt = 1.0f / 60.0f);
  Scene& scene() { return *runtime.ActiveScene(); }
  long long Frame() const { return runtime.GetTime().frameCount; }

  // Declared before the runtime, so they outlive its scene.
  SqliteProgressStore store{":memory:"};
  RecordingPlatform platform;
  Runtime runtime;
  LogCapture log;

 private:
  std::map<int, Builder> builders_;
};

}  // namespace pt::test
