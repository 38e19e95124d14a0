#pragma once
// A small test world: a runtime with the engine installed, whose scenes are built by a lambda,
// stepped frame by frame with a fixed delta time, with the log captured, an in-memory store and
// a recording platform. GameWorld (GameWorld.h) installs the game too.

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

  // install, if given, is the game's share of the runtime (GameWorld passes it).
  explicit World(void (*install)(Runtime&) = nullptr);
  ~World();

  // Builds and begins a scene; further builders can be registered for LoadScene(index).
  Scene& Load(Builder build, int buildIndex = 1);
  void SetBuilder(int buildIndex, Builder build) { builders_[buildIndex] = std::move(build); }
  // Runs frames of dt seconds each.
  void Step(int frames = 1, float dt = 1.0f / 60.0f);
  Scene& scene() { return *runtime.ActiveScene(); }
  long long Frame() const { return runtime.GetTime().frameCount; }

  Runtime runtime;
  // The runtime's own, made with it.
  SqliteProgressStore& store;
  RecordingPlatform& platform;
  LogCapture log;

 private:
  std::map<int, Builder> builders_;
};

}  // namespace pt::test
