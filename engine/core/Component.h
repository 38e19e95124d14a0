#pragma once
// The base of every behaviour. The scene calls the hooks below in the order written down in
// docs/ENGINE.md: creation and enable when the object first becomes active in the hierarchy, start
// once before the first tick, then tick and late tick every frame; trigger callbacks on fixed
// steps; disable and destroy at the end. The per-frame passes (tick, late tick, the
// immediate-mode pass, pause, resume, quit) visit only types whose PT_COMPONENT saw an override
// of their hook, so a class that overrides one carries the macro itself.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace pt {

class Collider;
class Runtime;
class Scene;
class SceneObject;
class Sequence;
struct SequenceRecord;
struct Time;

class Component {
 public:
  using ReflectBase = Component;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual const TypeInfo& Type() const = 0;

  // The scene object this component is attached to.
  SceneObject& Object() const { return *object_; }
  // The scene of the object; null while the object is a template.
  Scene* GetScene() const;
  Runtime& GetRuntime() const;
  // Frame time of the running scene.
  const Time& GetTime() const;

  // The component's own switch; the hooks run only while it is on and the object is active.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, and its object active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const { return enableRan_; }
  bool IsCreated() const { return created_; }
  bool IsStarted() const { return started_; }
  bool IsDestroyed() const { return destroyed_; }

  // Shortcuts to the object's components.
  template <class T>
  T* GetComponent() const;

  // Runs a timed sequence owned by this component: synchronously to its first wait, then from
  // the frame loop. It ends early when this component is disabled or destroyed.
  void StartSequence(Sequence sequence);
  void StopAllSequences();
  int RunningSequenceCount() const { return int(sequences_.size()); }

  // Delayed calls of a registered method by name, in scaled seconds. They survive disable and
  // deactivation; destroy cancels them. A name the type doesn't register is logged, not called.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float interval);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  const LifeToken& Life() const { return life_; }

 protected:
  Component();

  // Creation: once, when the object is first active in the hierarchy (or at once when added to
  // an active object). Find collaborators here or at start.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnTick() {}
  virtual void OnLateTick() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The immediate-mode interface pass, after drawing.
  virtual void OnGui() {}
  // Physics, with the fixed step as delta time. `other` is the collider of the other object.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStep(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  // The application lost focus or was minimised, came back, or is quitting.
  virtual void OnPause() {}
  virtual void OnResume() {}
  virtual void OnQuit() {}

 private:
  friend class Scene;
  friend class SceneObject;
  friend class Sequence;
  friend struct SequenceRecord;
  friend class TriggerHooks;

  void CancelSequences();
  // Sets both: Refs read life_, IsDestroyed reads destroyed_.
  void MarkDestroyed() {
    life_->alive = false;
    destroyed_ = true;
  }

  SceneObject* object_ = nullptr;
  LifeToken life_;
  bool destroyed_ = false;  // life_'s flag, kept here too so asking reads no other memory
  bool enabled_ = true;
  bool created_ = false;
  bool enableRan_ = false;  // OnEnable ran and OnDisable has not since
  bool started_ = false;
  bool startQueued_ = false;
  std::vector<std::shared_ptr<SequenceRecord>> sequences_;
};

// The way into a component's trigger hooks, for the service that runs the fixed steps' trigger
// events; nothing else should call it. Inline, so an event costs the hook's one virtual call.
class TriggerHooks {
 public:
  static void Enter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void Step(Component& c, Collider& other) { c.OnTriggerStep(other); }
  static void Exit(Component& c, Collider& other) { c.OnTriggerExit(other); }
};

}  // namespace pt
