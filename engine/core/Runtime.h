#pragma once
// The runtime: one frame loop over the active scene, time, scene loading by build index, the
// random source, templates, and the services that outlive every scene (store, platform,
// publisher, input).
//
// One frame (docs/ENGINE.md): input, pending starts, fixed steps, pending starts, tick,
// sequences and delayed calls, navigation and animation, late tick, drawing and the
// immediate-mode pass, then end-of-frame sequences, the requested scene load, and freeing of
// destroyed objects.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace pt {

// Templates by name, owned for the runtime's whole life.
class TemplateLibrary {
 public:
  // Takes a tree (nodes[0] is its root) under a name; replaces nothing already there.
  Template Add(std::string name, std::vector<std::unique_ptr<SceneObject>> nodes);
  Template Find(std::string_view name) const;
  void Clear() { templates_.clear(); }

 private:
  std::map<std::string, std::vector<std::unique_ptr<SceneObject>>, std::less<>> templates_;
};

class Runtime {
 public:
  // Builds the scene of a build index (not yet begun), or returns null after logging why.
  using SceneFactory = std::function<std::unique_ptr<Scene>(Runtime&, int buildIndex)>;
  enum class Phase { Input, Draw, FrameEnd };

  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void SetSceneFactory(SceneFactory factory) { factory_ = std::move(factory); }
  // Loads at once (launch and tests); false if the scene could not be built, the old one kept.
  bool LoadSceneNow(int buildIndex);
  // Loads at the end of the current frame.
  void LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }
  Scene* ActiveScene() const { return scene_.get(); }
  // Disables and destroys the scene, leaving none (shutdown, before the services go).
  void UnloadScene() { scene_.reset(); }
  // How many scenes have loaded since launch.
  long long SceneLoadCount() const { return sceneLoads_; }

  // One frame of dt unscaled seconds. The caller clamps a window's long frames; a headless dt is
  // taken as it is.
  void Frame(float dt);
  void Pause();
  void Resume();
  bool IsPaused() const { return paused_; }
  // Runs the quit callbacks once and asks the loop to stop.
  void Quit();
  bool QuitRequested() const { return quit_; }

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  Random& GetRandom() { return random_; }
  TemplateLibrary& Templates() { return templates_; }
  // Resolves a template name, loading it from content if a loader is set.
  Template FindTemplate(std::string_view name, std::string& error);
  using TemplateLoader =
      std::function<Template(Runtime&, std::string_view name, std::string& error)>;
  void SetTemplateLoader(TemplateLoader loader) { templateLoader_ = std::move(loader); }
  Resources& GetResources() { return resources_; }
  LayerTable& Layers() { return layers_; }

  // Services that outlive scenes, by type; the caller owns them.
  template <class T>
  void SetService(T* service) {
    services_[typeid(T)] = service;
  }
  template <class T>
  T* GetService() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Runtime-wide work at a phase: the input system, the front end's drawing, recorders.
  int AddHook(Phase phase, std::function<void()> hook);
  void RemoveHook(int id);

 private:
  void RunHooks(Phase phase);
  void SwapScene(std::unique_ptr<Scene> next);

  SceneFactory factory_;
  std::unique_ptr<Scene> scene_;
  int pendingLoad_ = -1;
  long long sceneLoads_ = 0;
  Time time_;
  float fixedAccumulator_ = 0;
  Random random_;
  TemplateLibrary templates_;
  TemplateLoader templateLoader_;
  Resources resources_;
  LayerTable layers_;
  bool paused_ = false;
  bool quit_ = false;
  std::unordered_map<std::type_index, void*> services_;
  struct Hook {
    int id;
    Phase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHook_ = 1;
};

}  // namespace pt
