/*
 * Sets up a runtime for a test and feeds it scenes from builders kept by build index. Load stores
 * a builder and starts a load, which reaches that builder through the factory set in the
 * constructor.
 */
#include "tests/support/World.h"

#include <nlohmann/json.hpp>

#include "engine/services/EngineServices.h"
#include "tests/support/Probe.h"

namespace pt::test {

World::World(void (*install)(Runtime&))
    : store(runtime.Emplace<ProgressStore, SqliteProgressStore>(":memory:")),
      platform(runtime.Emplace<Platform, RecordingPlatform>()) {
  Log::SetStderr(false);
  InstallEngine(runtime);
  // Scenes written for tests name the tests' probe like any engine type.
  runtime.Types().Add<Probe>();
  // Runs last of the installs, so the engine is already in place for it.
  if (install) install(runtime);
  runtime.SetSceneFactory([this](Runtime& rt, int index) -> std::unique_ptr<Scene> {
    auto it = builders_.find(index);
    if (it == builders_.end()) return nullptr;
    auto scene = std::make_unique<Scene>(rt, index, "Test" + std::to_string(index));
    it->second(*scene);
    return scene;
  });
}

World::~World() {
  Log::SetStderr(true);
}

Scene& World::Load(Builder build, int buildIndex) {
  // Stored before the load, since the factory looks it up by index; an earlier builder there is
  // replaced.
  builders_[buildIndex] = std::move(build);
  runtime.LoadSceneNow(buildIndex);
  return scene();
}

void World::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) runtime.Frame(dt);
}

}  // namespace pt::test
