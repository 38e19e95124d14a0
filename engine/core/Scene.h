#pragma once
// A loaded scene: its scene objects, the lifecycle of their components, finds, spawning and
// destroying, the waits of timed sequences and delayed calls, and the per-scene engine
// services (physics world, navigation, animation...).
//
// Order everywhere: roots in load order (spawned and detached roots appended), then depth-first
// pre-order, components in attachment order.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"

namespace pt {

class Runtime;

// A service the engine's install always makes was asked of a runtime or scene that lacks it: a
// fault of the program's wiring, not of content. Logs the type and aborts.
[[noreturn]] void MissingService(const char* type);

// A per-scene engine system, called by the frame loop at its phases.
class SceneService {
 public:
  virtual ~SceneService() = default;
  // Lower runs first within a phase (navigation before animation).
  virtual int Order() const { return 0; }
  // After a load's creation pass: every object of the scene exists and is set up.
  virtual void OnLoaded() {}
  // The interface dispatch of the input phase, after device input (pointer events).
  virtual void OnInterfaceDispatch() {}
  // One fixed step of dt seconds (physics, then trigger callbacks).
  virtual void OnFixedStep(float dt) { (void)dt; }
  // After sequences and delayed calls, with the scaled frame delta (agents, animation).
  virtual void OnAdvance(float dt) { (void)dt; }
  // The last thing in a frame, after destroyed objects are freed.
  virtual void OnFrameEnd() {}
};

class Scene {
 public:
  Scene(Runtime& runtime, int buildIndex, std::string name);
  // Runs disable and destroy for every object (not quit), then drops the services.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Runtime& GetRuntime() const { return runtime_; }
  const Time& GetTime() const;
  int BuildIndex() const { return buildIndex_; }
  const std::string& Name() const { return name_; }
  // False while the scene is being built: objects made then wait for Begin.
  bool IsLive() const { return live_; }
  // True while the scene is being torn down (a scene load or shutdown).
  bool IsUnloading() const { return unloading_; }

  // --- Building and spawning.
  // A new empty object; live at once unless the scene is still being built.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Takes a tree made outside the scene (nodes[0] is its root) under parent, or as a root.
  SceneObject& Adopt(std::vector<std::unique_ptr<SceneObject>> nodes, SceneObject* parent);
  // Ends building: runs creation and enable of the whole scene, then the services' OnLoaded.
  void Begin();
  // A copy of a template (or of any object tree) at a world pose, under parent if given.
  SceneObject* Spawn(const Template& t, Vec3 position, Quat rotation,
                     SceneObject* parent = nullptr);
  // A copy under parent with the template's own transform taken as local.
  SceneObject* Spawn(const Template& t, SceneObject* parent = nullptr);
  SceneObject* Spawn(const SceneObject& original, Vec3 position, Quat rotation,
                     SceneObject* parent = nullptr);
  SceneObject* Spawn(const SceneObject& original, SceneObject* parent = nullptr);

  // --- Destroying. Takes effect at the call; the memory goes at the end of the frame.
  void Destroy(SceneObject& object);
  // After delay scaled seconds (unless destroyed before).
  void Destroy(SceneObject& object, float delay);
  void Destroy(Component& component);

  // --- Finding: active objects only unless includeInactive.
  SceneObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out,
                      bool includeInactive = false) const;
  SceneObject* Find(std::string_view name, bool includeInactive = false) const;
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    return static_cast<T*>(FindFirst(T::StaticType(), includeInactive));
  }
  template <class T>
  void FindAll(std::vector<T*>& out, bool includeInactive = false) const {
    for (Component* c : FoundInOrder(T::StaticType()))
      if (includeInactive || c->Object().ActiveInHierarchy()) out.push_back(static_cast<T*>(c));
  }
  Component* FindFirst(const TypeInfo& type, bool includeInactive = false) const;
  // The first active, enabled T in scene order for which keep(const T&) holds; allocates
  // nothing (the front end asks every frame).
  template <class T, class Keep>
  T* FindFirstWhere(Keep keep) const {
    T* found = nullptr;
    ForEachObject(
        [&](SceneObject& o) {
          for (size_t i = 0; !found && i < o.Components().size(); ++i) {
            Component* c = o.Components()[i].get();
            if (c->IsActiveAndEnabled() && c->Type().IsA(T::StaticType()) &&
                keep(static_cast<const T&>(*c)))
              found = static_cast<T*>(c);
          }
        },
        false);
    return found;
  }
  const std::vector<SceneObject*>& Roots() const { return roots_; }
  // Visits objects in scene order; inactive subtrees only when includeInactive.
  void ForEachObject(const std::function<void(SceneObject&)>& f, bool includeInactive = true) const;
  // Every object that has not been freed yet (destroyed ones included until the frame ends).
  size_t ObjectCount() const { return objects_.size(); }
  // Changes whenever an object or a component joins or leaves the scene (not on activation,
  // enabling or re-parenting): what was found in the scene since is still all there is.
  uint64_t TreeVersion() const { return treeVersion_; }
  // Changes with TreeVersion and whenever an object moves in the tree (a new parent or sibling
  // index): a list of the tree in scene order made since still holds, each object in its place.
  uint64_t HierarchyVersion() const { return treeVersion_ + moves_; }
  // Changes whenever a component of type (or of a type derived from it) joins or leaves the
  // scene; 0 while none ever has.
  uint64_t TypeVersion(const TypeInfo& type) const;
  // Changes whenever an object with this tag or this name joins or leaves the scene, and when
  // an object in it takes or drops the tag.
  uint64_t KeyVersion(const std::string& tagOrName) const;
  // Different for every scene the process makes: tells a new scene from an old one at the same
  // address.
  uint64_t Serial() const { return serial_; }

  // --- Per-scene services: one of each kind the runtime lists, made with the scene.
  template <class T>
  T& Service() const {
    T* s = FindService<T>();
    if (!s) MissingService(typeid(T).name());
    return *s;
  }
  template <class T>
  T* FindService() const {
    for (const auto& [type, s] : services_)
      if (type == typeid(T)) return static_cast<T*>(s.get());
    return nullptr;
  }

  // --- The frame's phases, in the runtime's order.
  // The interface's share of the input phase: pointer events reach their handlers.
  void DispatchInterface();
  void RunPendingStarts();
  void RunFixedStep(float dt);
  void RunTicks() { RunPass(ComponentPass::Tick); }
  void RunWaitsAndDelayedCalls();
  void RunAdvance(float dt);
  void RunLateTicks() { RunPass(ComponentPass::LateTick); }
  void RunGui() { RunPass(ComponentPass::Gui); }
  void RunEndOfFrame();
  void FreeDestroyed();
  void RunFrameEnd();
  void AdvanceClock(float scaledDelta) { clock_ += scaledDelta; }
  // Scaled seconds since the scene began.
  double Clock() const { return clock_; }

  // Pause, resume and quit reach every active, enabled component.
  void BroadcastPause() { RunPass(ComponentPass::Pause); }
  void BroadcastResume() { RunPass(ComponentPass::Resume); }
  void BroadcastQuit() { RunPass(ComponentPass::Quit); }
  // How many components the last pass of this kind called.
  size_t PassVisits(ComponentPass pass) const { return passVisits_[size_t(pass)]; }

 private:
  friend class SceneObject;
  friend class Component;
  friend struct NextFrame;
  friend struct EndOfFrame;
  friend struct Seconds;
  friend struct UnscaledSeconds;

  struct TimedWait {
    std::shared_ptr<SequenceRecord> record;
    double due;
  };
  struct FrameWait {
    std::shared_ptr<SequenceRecord> record;
    long long frame;
  };
  struct DelayedCall {
    Ref<Component> target;
    const MethodInfo* method;
    double due;
    float interval;  // 0: once
    long long order;
  };
  struct DelayedDestroy {
    Ref<SceneObject> target;
    double due;
  };

  // Every component of a type in the scene, kept from a walk: its set holds while no component
  // of the type joins or leaves, its order (scene order) while nothing moves in the tree too.
  struct FoundOfType {
    uint64_t version = 0;  // the type's version when found
    uint64_t moves = 0;
    std::vector<Component*> all;
  };
  FoundOfType& Found(const TypeInfo& type) const;
  const std::vector<Component*>& FoundInOrder(const TypeInfo& type) const;
  void FindAgain(const TypeInfo& type, FoundOfType& found) const;
  // One walk that finds every type at once, for a scene about to start.
  void FindEveryType() const;

  void AddService(std::type_index type, std::unique_ptr<SceneService> service);
  void Attach(SceneObject& root, SceneObject* parent);
  // Creation and enable of a subtree that just became active in the hierarchy.
  void Awaken(SceneObject& object);
  // Awaken, then the tree's enabled components put in their places on the pass lists when
  // nothing but its own enables changed them meanwhile.
  void WakeInPlace(SceneObject& top);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void DeactivateTree(SceneObject& object);
  void CreateComponent(Component& c);
  void OnComponentAdded(Component& c);
  SceneObject* SpawnCopy(const SceneObject& original, SceneObject* parent, bool worldPose,
                         Vec3 position, Quat rotation);
  // Calls the pass's hook on every active, enabled component that overrides it, in scene
  // order; tick, late tick and the immediate-mode pass only on started ones.
  void RunPass(ComponentPass pass);
  void RebuildPassLists();
  // The pass lists follow the enabled set and the scene order. A component that leaves the
  // enabled set is taken off them; one that joins it, a tree that wakes and a tree that moves
  // are put in their places; a change while a tree wakes makes the next pass rebuild them with
  // one walk.
  void EnabledChanged(const Component& c);
  // The enabled components of root's active tree, at the ends of their passes' lists.
  void AppendToPassLists(SceneObject& root);
  // The enabled components of top's active tree, in scene order, by pass.
  void CollectListed(SceneObject& top,
                     std::array<std::vector<Component*>, kComponentPassCount>& out) const;
  // Puts them where scene order places top (none of them is on the lists yet).
  void PlaceInPassLists(SceneObject& top,
                        const std::array<std::vector<Component*>, kComponentPassCount>& block);
  // moved took a new place in scene order: its listed components follow it.
  void OrderChanged(SceneObject& moved);
  void ScheduleCall(Component& c, const MethodInfo& m, float delay, float interval);
  void CancelCalls(const Component& c, std::string_view method);
  bool HasCall(const Component& c, std::string_view method) const;

  Runtime& runtime_;
  int buildIndex_;
  std::string name_;
  bool live_ = false;
  bool unloading_ = false;
  double clock_ = 0;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneService>>> services_;
  template <class F>
  void ForEachService(F&& f) {
    for (auto& s : services_) f(*s.second);
  }
  std::vector<Component*> pendingStarts_;
  std::vector<Component*> pass_;  // the snapshot of the pass running now
  // Per pass, the enabled components whose type overrides its hook, in scene order. A steady
  // frame reuses them as they are: no walk, no allocation.
  std::array<std::vector<Component*>, kComponentPassCount> passLists_;
  std::array<size_t, kComponentPassCount> passVisits_{};
  bool passListsStale_ = true;
  SceneObject* waking_ = nullptr;  // the tree whose enables are placed once it has woken
  uint64_t treeVersion_ = 0;
  uint64_t moves_ = 0;  // re-parentings and sibling moves, for HierarchyVersion
  // Joins and leaves: the tree version at the last one, by type and by tag or name.
  void Stamp(const Component& c);
  void Stamp(const SceneObject& o);
  std::unordered_map<const TypeInfo*, uint64_t> typeVersions_;
  std::unordered_map<std::string, uint64_t> keyVersions_;
  mutable std::unordered_map<const TypeInfo*, FoundOfType> found_;
  uint64_t serial_;
  std::vector<FrameWait> nextFrame_;
  std::vector<std::shared_ptr<SequenceRecord>> endOfFrame_;
  std::vector<TimedWait> seconds_;
  std::vector<TimedWait> unscaledSeconds_;
  std::vector<DelayedCall> calls_;
  std::vector<DelayedDestroy> delayedDestroys_;
  // Scratch lists of the waits and delayed calls, kept between frames.
  std::vector<FrameWait> frameScratch_;
  std::vector<TimedWait> timedScratch_;
  std::vector<std::shared_ptr<SequenceRecord>> endScratch_;
  std::vector<DelayedCall> dueScratch_;
  std::vector<DelayedDestroy> destroyScratch_;
  long long callOrder_ = 0;
  bool anyDestroyed_ = false;
  bool componentsDestroyed_ = false;  // a component destroyed on its own, its object kept
};

// Every T in a scene (active or not, in scene order when found), found again only when a T
// joins or leaves the scene or the scene is another: a frame that asks for the one camera or
// light walks nothing while the tree stands.
template <class T>
class FoundComponents {
 public:
  const std::vector<T*>& In(const Scene& scene) {
    uint64_t version = scene.TypeVersion(T::StaticType());
    if (!found_ || scene.Serial() != serial_ || version != version_) {
      found_ = true;
      serial_ = scene.Serial(), version_ = version;
      all_.clear();
      scene.FindAll(all_, true);
    }
    return all_;
  }
  // The first under no inactive object, as Scene::FindFirst<T> answers while the T found keep
  // their places in the tree, without its walk: for the one of a kind asked at every coin or
  // arrest.
  T* FirstActive(const Scene& scene) {
    for (T* c : In(scene))
      if (c->Object().ActiveInHierarchy()) return c;
    return nullptr;
  }

 private:
  bool found_ = false;
  uint64_t serial_ = 0, version_ = 0;
  std::vector<T*> all_;
};

// The objects with a tag in a scene (active or not, in scene order when found), found again only
// when one with that tag joins or leaves the scene, an object moves in the tree, or the scene is
// another: for the officer and the few others a frame asks for by tag.
class FoundTagged {
 public:
  explicit FoundTagged(std::string tag) : tag_(std::move(tag)) {}
  const std::vector<SceneObject*>& In(const Scene& scene);
  // As Scene::FindWithTag answers, without its walk.
  SceneObject* FirstActive(const Scene& scene);
  // Appends the active ones, as Scene::FindAllWithTag does.
  void AllActive(const Scene& scene, std::vector<SceneObject*>& out);

 private:
  std::string tag_;
  bool found_ = false;
  uint64_t serial_ = 0, version_ = 0, moves_ = 0;
  std::vector<SceneObject*> all_;
};

}  // namespace pt
