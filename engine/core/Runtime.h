#pragma once
// The runtime is the one context of the engine: the frame loop over the active scene, time,
// scene loading by build index, the random source, component types, templates, resources,
// layers, and every service that outlives a scene (store, platform, input, screen, module
// settings...), created, owned and found here by type. The engine's and the game's install
// functions fill it in.
//
// One frame (docs/ENGINE.md): input (device input, interface dispatch, the virtual controls'
// values), pending starts, fixed steps, pending starts, tick, sequences and delayed calls,
// navigation and animation, late tick, drawing and the immediate-mode pass, then end-of-frame
// sequences, the requested scene load, and freeing of destroyed objects.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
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

// The input steps that open every frame, each run once, in this order, by Runtime::Frame (the
// input module implements them; the interface dispatch between them is the scene's).
class FrameInput {
 public:
  virtual ~FrameInput() = default;
  // Device input: what the devices were fed since the last frame reaches the actions, whose
  // callbacks run.
  virtual void ReadDevices() = 0;
  // The values that on-screen controls sent during the interface dispatch reach the actions.
  virtual void ApplyVirtualControls() = 0;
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
  // The component types content may name, added by each layer's install.
  TypeRegistry& Types() { return types_; }
  const TypeRegistry& Types() const { return types_; }
  // Resolves a template name, loading it from content if a loader is set.
  Template FindTemplate(std::string_view name, std::string& error);
  using TemplateLoader =
      std::function<Template(Runtime&, std::string_view name, std::string& error)>;
  void SetTemplateLoader(TemplateLoader loader) { templateLoader_ = std::move(loader); }
  Resources& GetResources() { return resources_; }
  LayerTable& Layers() { return layers_; }

  // --- Services that outlive scenes, owned by the runtime and found by the type they are made
  // under: an interface (Emplace<ProgressStore, SqliteProgressStore>(path)) or their own class.
  // Making one again replaces the old one. They go in reverse order, after the scene.
  template <class As, class Made = As, class... Args>
  Made& Emplace(Args&&... args) {
    static_assert(std::is_base_of_v<As, Made>);
    auto made = std::make_unique<Made>(std::forward<Args>(args)...);
    Made& ref = *made;
    auto slot = std::make_unique<ServiceSlot<As>>(std::move(made));
    for (auto& s : services_)
      if (s->type == typeid(As)) {
        s = std::move(slot);
        return ref;
      }
    services_.push_back(std::move(slot));
    return ref;
  }
  // The service made under T, or null.
  template <class T>
  T* Find() const {
    for (const auto& s : services_)
      if (s->type == typeid(T)) return static_cast<const ServiceSlot<T>&>(*s).value.get();
    return nullptr;
  }
  // A service that the install always makes; its absence is a wiring fault that aborts.
  template <class T>
  T& Get() const {
    T* s = Find<T>();
    if (!s) MissingService(typeid(T).name());
    return *s;
  }
  // The frame's input steps (the input system, once installed).
  void SetFrameInput(FrameInput* input) { input_ = input; }

  // --- Module settings: a module reads its block of the project file's "settings" ("physics",
  // "navigation") into its own settings service when content is installed; where names the
  // block in error lines ("content/project.json: /settings/physics").
  using SettingsReader = std::function<void(const Json& block, const std::string& where)>;
  void AddSettingsReader(std::string module, SettingsReader reader) {
    settingsReaders_.emplace_back(std::move(module), std::move(reader));
  }
  const std::vector<std::pair<std::string, SettingsReader>>& SettingsReaders() const {
    return settingsReaders_;
  }

  // --- Per-scene services: every scene makes one of each, in registration order, when it is
  // made (physics, navigation, animation, interface...).
  using SceneServiceFactory = std::function<std::unique_ptr<SceneService>(Scene&)>;
  template <class T>
  void AddSceneService() {
    AddSceneService(typeid(T), [](Scene& scene) { return std::make_unique<T>(scene); });
  }
  void AddSceneService(std::type_index type, SceneServiceFactory factory);
  struct SceneServiceEntry {
    std::type_index type;
    SceneServiceFactory make;
  };
  const std::vector<SceneServiceEntry>& SceneServices() const { return sceneServices_; }

  // Runtime-wide work at a phase: advert overlays at the start of the input phase, the front
  // end's drawing, the immediate-mode record.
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
  TypeRegistry types_;
  TemplateLibrary templates_;
  TemplateLoader templateLoader_;
  Resources resources_;
  LayerTable layers_;
  bool paused_ = false;
  bool quit_ = false;
  struct ServiceBase {
    explicit ServiceBase(std::type_index t) : type(t) {}
    virtual ~ServiceBase() = default;
    std::type_index type;
  };
  template <class T>
  struct ServiceSlot final : ServiceBase {
    explicit ServiceSlot(std::unique_ptr<T> v) : ServiceBase(typeid(T)), value(std::move(v)) {}
    std::unique_ptr<T> value;
  };
  std::vector<std::unique_ptr<ServiceBase>> services_;
  std::vector<SceneServiceEntry> sceneServices_;
  std::vector<std::pair<std::string, SettingsReader>> settingsReaders_;
  FrameInput* input_ = nullptr;
  struct Hook {
    int id;
    Phase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHook_ = 1;
};

}  // namespace pt
