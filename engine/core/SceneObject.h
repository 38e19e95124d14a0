#pragma once
// A node of the scene graph: name, tag, layer, active flag, a local transform (position,
// rotation, scale) under its parent, ordered children, and the components attached to it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pt {

class Scene;
class TreeCloneMap;

class SceneObject {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  // In a live scene, a new tag counts as the object leaving one tag and joining another.
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Layer index into the scene's named layers; 0 is "Default".
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // The object's own flag, and whether it and all its parents are active.
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  // Activation runs creation (the first time) and enable of the subtree inside the call;
  // deactivation runs disable.
  void SetActive(bool active);

  // --- Transform. World values compose the parents' transforms.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    TouchTransform();
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat r) {
    localRotation_ = r;
    TouchTransform();
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    TouchTransform();
  }
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
  // Differs from an earlier reading whenever the world transform may have changed since: a
  // setter here or on a parent, or a new parent. Costs a walk up the parents, never down.
  uint64_t TransformStamp() const {
    uint64_t stamp = 0;
    for (const SceneObject* o = this; o; o = o->parent_) stamp += o->transformStamp_;
    return stamp;
  }

  // This object's own share of TransformStamp: changes with its local transform and parent
  // alone, for a reader that follows the parents' changes itself.
  uint64_t OwnTransformStamp() const { return transformStamp_; }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  // The product of the scales up the chain (exact without rotated, non-uniform parents).
  Vec3 LossyScale() const;
  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  // Turns +z toward a world point.
  void LookAt(Vec3 target, Vec3 up = Vec3::Up());
  void SetPositionAndRotation(Vec3 p, Quat r) {
    SetPosition(p);
    SetRotation(r);
  }

  // --- Hierarchy. Child counts and indices include inactive children.
  SceneObject* Parent() const { return parent_; }
  // Keeps the world pose unless keepWorldPose is false. A null parent makes it a root, appended
  // after the others.
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  int ChildCount() const { return int(children_.size()); }
  SceneObject* Child(int index) const;
  const std::vector<SceneObject*>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }
  bool IsChildOf(const SceneObject& ancestor) const;
  // A descendant by a path of names ("Model/Head"), inactive ones included; null if none.
  SceneObject* FindChild(std::string_view path) const;
  SceneObject& Root();

  // --- Components, in attachment order.
  template <class T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(T::StaticType()));
  }
  Component& AddComponent(const TypeInfo& type);
  // Adds an already made component (content and template copies use this).
  Component& AddComponent(std::unique_ptr<Component> component);
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->IsDestroyed() && c->Type().IsA(T::StaticType())) return static_cast<T*>(c.get());
    return nullptr;
  }
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (!c->IsDestroyed() && c->Type().IsA(T::StaticType()))
        out.push_back(static_cast<T*>(c.get()));
  }
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object, then its parents.
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // The scene it lives in; null for a template's objects.
  Scene* GetScene() const { return scene_; }
  bool IsDestroyed() const { return destroyed_; }
  const LifeToken& Life() const { return life_; }

  // Visits this object and its descendants depth-first, pre-order.
  template <class F>
  void ForEachInTree(F&& f, bool includeInactive = true) {
    if (!includeInactive && !active_) return;
    f(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(f, includeInactive);
  }

 private:
  friend class Scene;
  friend class Component;
  friend SceneObject* CloneNode(const SceneObject& src, SceneObject* parent,
                                std::vector<std::unique_ptr<SceneObject>>& nodes,
                                TreeCloneMap& map);

  void RemoveChild(SceneObject* child);
  // Counts this object's transform writes; the stamp, the sum up the parents, grows with every
  // write on the way (a new parent adds more than the old parents' sum, so it grows then too).
  void TouchTransform() { ++transformStamp_; }
  // Sets both: Refs read life_, IsDestroyed reads destroyed_.
  void MarkDestroyed() {
    life_->alive = false;
    destroyed_ = true;
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  // life_'s flag, kept here too so asking reads no other memory: beside active_, which every
  // walk reads with it.
  bool destroyed_ = false;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  uint64_t transformStamp_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  bool live_ = false;  // in a scene and past its load or spawn
  LifeToken life_;
};

// Copies an object tree outside any scene, its root first. Field values are copied after every
// node exists, so references inside the tree point into the copy.
std::vector<std::unique_ptr<SceneObject>> CloneTree(const SceneObject& original);

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (T* c = GetComponent<T>()) return c;
  for (SceneObject* child : children_) {
    if (!includeInactive && !child->active_) continue;
    if (T* c = child->GetComponentInChildren<T>(includeInactive)) return c;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return;
  GetComponents<T>(out);
  for (SceneObject* child : children_) {
    if (!includeInactive && !child->active_) continue;
    child->GetComponentsInChildren<T>(out, includeInactive);
  }
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* c = o->GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace pt
