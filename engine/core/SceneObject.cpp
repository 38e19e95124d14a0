/*
 * Implements a scene node whose pose is stored relative to its parent, with world values worked
 * out on each call by walking up the parent chain. Edits change the node's own fields and, where
 * the scene keeps lists or versions of them, tell the scene as well; tag, activation and component
 * changes do so only once the object is live. Parent and child links are plain pointers, while
 * components are owned by their node. CloneTree builds a detached copy in two passes, nodes first
 * and field values second, and hands ownership of the nodes to the caller.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Scene.h"

namespace pt {

SceneObject::SceneObject(std::string name)
    : name_(std::move(name)), life_(std::make_shared<Liveness>()) {}

// Refs share the life token and can outlive the object, so the flag must be cleared before the
// memory goes.
SceneObject::~SceneObject() {
  MarkDestroyed();
}

void SceneObject::SetTag(std::string tag) {
  if (live_ && scene_ && tag != tag_) {
    // Both the tag left and the tag joined get the same new version. This has to come before the
    // move below, which overwrites the old key and empties the new one.
    uint64_t version = ++scene_->treeVersion_;
    scene_->keyVersions_[tag_] = version;
    scene_->keyVersions_[tag] = version;
  }
  tag_ = std::move(tag);
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return !IsDestroyed();
}

void SceneObject::SetActive(bool active) {
  if (active_ == active || IsDestroyed()) return;
  bool wasActive = ActiveInHierarchy();
  active_ = active;
  if (!live_ || !scene_) return;
  // Under an inactive parent only the flag flips: the object was inactive in the hierarchy before
  // and still is, so nothing wakes.
  if (!wasActive && ActiveInHierarchy()) scene_->WakeInPlace(*this);
  if (wasActive && !active) {
    // Disable runs with the object already inactive, as it reads from inside OnDisable.
    scene_->DeactivateTree(*this);
  }
}

Vec3 SceneObject::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void SceneObject::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  TouchTransform();
}

Quat SceneObject::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void SceneObject::SetRotation(Quat world) {
  // World rotation is parent * local, so the local one is inverse(parent) * world. Normalizing
  // keeps rounding in the product from leaving a non-unit quaternion.
  localRotation_ = parent_ ? (parent_->Rotation().Inverse() * world).Normalized() : world;
  TouchTransform();
}

Vec3 SceneObject::LossyScale() const {
  return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
  Vec3 p = localRotation_ * Scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the outermost parent inward, then subtracts position, unrotates and
// unscales. With no parent or rotation, position 1 and scale 2, world x 7 gives 3. An axis with
// scale 0 has no inverse and yields 0.
Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 q = localRotation_.Inverse() * (p - localPosition_);
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(q.x, localScale_.x), div(q.y, localScale_.y), div(q.z, localScale_.z)};
}

void SceneObject::LookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - Position();
  // The limit is on squared length, so a target within about 1e-6 units gives no usable direction
  // and leaves the rotation as it was.
  if (d.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this || IsDestroyed()) return;
  // IsChildOf also walks up, so this refuses a parent from the object's own subtree. Such a link
  // would close a loop and the parent walks would never end.
  if (parent && (parent->IsChildOf(*this) || parent->IsDestroyed())) return;
  assert((!parent || parent->scene_ == scene_) && "parents and children share one scene");
  bool wasActive = ActiveInHierarchy();
  // The world pose must be read while parent_ is still the old parent.
  Vec3 pos = Position();
  Quat rot = Rotation();
  Vec3 scale = LossyScale();
  if (parent_) {
    parent_->RemoveChild(this);
  } else if (scene_) {
    std::erase(scene_->roots_, this);
  }
  // Adds the old parents' sum plus one before the link changes. With an own count of 2 under
  // parents summing to 5, the stamp read 7; the own count becomes 8, so the new total is higher
  // under any parent.
  transformStamp_ += (parent_ ? parent_->TransformStamp() : 0) + 1;
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
  } else if (scene_) {
    scene_->roots_.push_back(this);
  }
  if (scene_) scene_->OrderChanged(*this);
  if (scene_) ++scene_->moves_;
  if (keepWorldPose) {
    SetPosition(pos);
    SetRotation(rot);
    Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
    // A world scale of 6 under a parent scale of 2 becomes 3 locally. Where the parent's scale is
    // 0, the world value is kept as the local one.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  }
  if (live_ && scene_) {
    bool isActive = ActiveInHierarchy();
    if (!wasActive && isActive) scene_->Awaken(*this);
    if (wasActive && !isActive) scene_->DeactivateTree(*this);
  }
}

SceneObject* SceneObject::Child(int index) const {
  return index >= 0 && index < int(children_.size()) ? children_[index] : nullptr;
}

int SceneObject::SiblingIndex() const {
  const std::vector<SceneObject*>* list =
      parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : int(it - list->begin());
}

void SceneObject::SetSiblingIndex(int index) {
  std::vector<SceneObject*>* list =
      parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  std::erase(*list, this);
  // Clamped after the erase, so the index counts the other siblings only: in A, B, C, moving A to
  // 1 gives B, A, C, and INT32_MAX lands at the end.
  index = std::clamp(index, 0, int(list->size()));
  list->insert(list->begin() + index, this);
  if (scene_) scene_->OrderChanged(*this);
  if (scene_) ++scene_->moves_;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

// Takes the first child matching each name and does not go back to try a later namesake. An empty
// path never leaves this object and returns null.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (SceneObject* c : at->children_) {
      if (c->name_ == name) {
        next = c;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at == this ? nullptr : at);
}

SceneObject& SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

void SceneObject::RemoveChild(SceneObject* child) {
  std::erase(children_, child);
}

Component& SceneObject::AddComponent(const TypeInfo& type) {
  assert(type.create && "an abstract component type can't be added");
  return AddComponent(type.create());
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  // Moving the pointer leaves the component where it is on the heap, so c stays valid.
  components_.push_back(std::move(component));
  if (live_ && scene_) scene_->OnComponentAdded(c);
  return c;
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->IsDestroyed() && c->Type().IsA(type)) return c.get();
  return nullptr;
}

namespace {
// Originals to copies in lists sorted by the original's address: a spawn makes three lists
// where maps would allocate a node for every object and component.
template <class T>
T* Lookup(const std::vector<std::pair<const T*, T*>>& sorted, T* original) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), original,
                             [](const auto& e, const T* o) { return e.first < o; });
  // A pointer with no copy comes back unchanged, so references out of the tree, and null ones, are
  // kept.
  return it != sorted.end() && it->first == original ? it->second : original;
}

}  // namespace

// Lookups search by halves, so objects and componentIndex must be sorted before Map is called.
class TreeCloneMap : public CloneMap {
 public:
  std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
  std::vector<std::pair<const Component*, Component*>> components;  // in attachment order
  std::vector<std::pair<const Component*, Component*>> componentIndex;
  SceneObject* Map(SceneObject* o) const override { return Lookup(objects, o); }
  Component* Map(Component* c) const override { return Lookup(componentIndex, c); }
};

SceneObject* CloneNode(const SceneObject& src, SceneObject* parent,
                       std::vector<std::unique_ptr<SceneObject>>& nodes, TreeCloneMap& map) {
  nodes.push_back(std::make_unique<SceneObject>(src.name_));
  SceneObject* copy = nodes.back().get();
  map.objects.push_back({&src, copy});
  // Straight into the fields: a copy outside any scene has nothing to tell of them.
  copy->tag_ = src.tag_;
  copy->layer_ = src.layer_;
  copy->active_ = src.active_;
  copy->localPosition_ = src.localPosition_;
  copy->localRotation_ = src.localRotation_;
  copy->localScale_ = src.localScale_;
  // As the three transform setters and a new parent leave it.
  copy->transformStamp_ = parent ? 4 : 3;
  copy->parent_ = parent;
  if (parent) parent->children_.push_back(copy);
  copy->components_.reserve(src.components_.size());
  for (const auto& c : src.components_) {
    // Destroyed components and types that can't be created are left out, so a copy may hold fewer
    // than its source.
    if (c->IsDestroyed() || !c->Type().create) continue;
    Component& cc = copy->AddComponent(c->Type().create());
    cc.SetEnabled(c->Enabled());
    map.components.push_back({c.get(), &cc});
  }
  copy->children_.reserve(src.children_.size());
  for (SceneObject* child : src.children_)
    if (!child->IsDestroyed()) CloneNode(*child, copy, nodes, map);
  return copy;
}

std::vector<std::unique_ptr<SceneObject>> CloneTree(const SceneObject& original) {
  std::vector<std::unique_ptr<SceneObject>> nodes;
  TreeCloneMap map;
  size_t objects = 0, components = 0;
  // The counts include destroyed entries that CloneNode skips, so they are upper bounds for the
  // reserves.
  const_cast<SceneObject&>(original).ForEachInTree([&](SceneObject& o) {
    ++objects;
    components += o.Components().size();
  });
  nodes.reserve(objects);
  map.objects.reserve(objects);
  map.components.reserve(components);
  CloneNode(original, nullptr, nodes, map);
  // Sorting waits until all nodes exist and must precede the field copies, which look references
  // up through the map.
  std::sort(map.objects.begin(), map.objects.end());
  map.componentIndex = map.components;
  std::sort(map.componentIndex.begin(), map.componentIndex.end());
  // In attachment order, so copies come out the same every time.
  for (auto& [src, dst] : map.components)
    for (const FieldInfo& f : src->Type().fields) f.copy(*src, *dst, map);
  return nodes;
}

}  // namespace pt
