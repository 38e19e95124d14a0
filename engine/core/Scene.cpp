/*
 * Keeps a tree of objects and drives their components through creation, enabling, starting,
 * per-frame hooks and destruction. New trees come in through Adopt, and Begin or WakeInPlace wakes
 * them through Awaken. Enabled components are kept on one ordered list per pass, which RunPass
 * copies and calls. Destroy runs the leaving hooks at once but keeps the memory, so raw pointers
 * held during a frame stay readable until FreeDestroyed. Version counters, stamped when something
 * joins or leaves, tell the cached finds when to walk the tree again.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace pt {

namespace {
// Raised before it is handed out, so the first scene gets 1 and a cache's initial serial of 0
// matches no scene.
uint64_t nextSceneSerial = 0;
}  // namespace

Scene::Scene(Runtime& runtime, int buildIndex, std::string name)
    : runtime_(runtime),
      buildIndex_(buildIndex),
      name_(std::move(name)),
      serial_(++nextSceneSerial) {
  // The factories receive this scene while its constructor still runs: it has no objects yet, and
  // holds only the services added by earlier turns of this loop.
  for (const auto& entry : runtime.SceneServices()) AddService(entry.type, entry.make(*this));
}

// Works on a copy of the roots because Destroy takes entries out of roots_. The leaving hooks run
// while the services still exist, and objects_ is emptied before services_ so that component
// destructors can still reach them too.
Scene::~Scene() {
  unloading_ = true;
  auto roots = roots_;
  for (SceneObject* r : roots) Destroy(*r);
  pendingStarts_.clear();
  nextFrame_.clear();
  endOfFrame_.clear();
  seconds_.clear();
  unscaledSeconds_.clear();
  calls_.clear();
  objects_.clear();
  services_.clear();
}

const Time& Scene::GetTime() const {
  return runtime_.GetTime();
}

// Inserts before the first service with a greater order, so equal orders keep the order they were
// added in. With orders 0, 0, 5 in place, a new 0 goes to index 2, just before the 5.
void Scene::AddService(std::type_index type, std::unique_ptr<SceneService> service) {
  int order = service->Order();
  auto at = std::find_if(services_.begin(), services_.end(),
                         [&](const auto& s) { return s.second->Order() > order; });
  services_.insert(at, {type, std::move(service)});
}

// --- Building -------------------------------------------------------------------------------

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  std::vector<std::unique_ptr<SceneObject>> nodes;
  nodes.push_back(std::make_unique<SceneObject>(std::move(name)));
  return Adopt(std::move(nodes), parent);
}

// Ownership of the nodes passes to objects_; the reference to the root stays good because only the
// pointers move, not the objects. scene_, the parent link and live_ are set for the tree before
// any hook runs, since OnCreate may already use them. In a scene that is not live yet the tree
// just waits for Begin.
SceneObject& Scene::Adopt(std::vector<std::unique_ptr<SceneObject>> nodes, SceneObject* parent) {
  assert(!nodes.empty());
  SceneObject& root = *nodes[0];
  for (auto& n : nodes) {
    n->scene_ = this;
    objects_.push_back(std::move(n));
  }
  Attach(root, parent);
  if (live_) {
    root.ForEachInTree([](SceneObject& o) { o.live_ = true; });
    // A burst of coins or a rope's links would rebuild the pass lists at every spawn otherwise.
    if (root.ActiveInHierarchy()) WakeInPlace(root);
  }
  return root;
}

// Marks top as waking so that EnabledChanged leaves its components alone, then places them as one
// block. If the lists are already stale, or another tree is waking, it only awakens: a rebuild or
// the outer call picks these components up. A pass run from a hook clears waking_, which tells
// this method that the lists were rebuilt and must not be added to again.
void Scene::WakeInPlace(SceneObject& top) {
  const bool place = !passListsStale_ && !waking_;
  if (place) waking_ = &top;
  Awaken(top);
  if (place && waking_ == &top) {  // no pass ran in between (it rebuilds them all)
    waking_ = nullptr;
    if (passListsStale_) return;
    if (!top.parent_ && !roots_.empty() && roots_.back() == &top) {
      AppendToPassLists(top);  // the last root: the ends of the lists, with no search
      return;
    }
    std::array<std::vector<Component*>, kComponentPassCount> block;
    CollectListed(top, block);
    PlaceInPassLists(top, block);
  }
}

namespace {

// Counts ancestors: a root has depth 0, its child 1.
int Depth(const SceneObject* o) {
  int d = 0;
  for (; o->Parent(); o = o->Parent()) ++d;
  return d;
}

// Whether x comes before m in scene order, which visits an object, then its children's trees
// in their order; false for x in m's tree.
// Up to this many components of a kind found before a move are put in order again by comparing
// their places, more are found again with a walk.
constexpr size_t kSortAtMost = 16;

// Brings both objects to equal depth, climbs in step until they share a parent, then lets the
// sibling order decide. For x at depth 3 and m at depth 1, x climbs two levels; if it lands on m,
// it lies inside m's tree and the answer is false. Two roots share a null parent and are compared
// in the roots list. An object does not precede itself, as the sorts and binary searches below
// require.
bool Precedes(const SceneObject* x, const SceneObject* m, const std::vector<SceneObject*>& roots) {
  int dx = Depth(x), dm = Depth(m);
  for (; dx > dm; --dx) x = x->Parent();
  if (x == m) return false;
  for (; dm > dx; --dm) m = m->Parent();
  if (x == m) return true;  // an ancestor of m
  while (x->Parent() != m->Parent()) x = x->Parent(), m = m->Parent();
  for (const SceneObject* s : x->Parent() ? x->Parent()->Children() : roots) {
    if (s == x) return true;
    if (s == m) return false;
  }
  return false;
}

}  // namespace

// Bit p of a type's pass mask stands for list p, so a mask of binary 101 puts the component on
// lists 0 and 2. The filter is enableRan_, not the enabled flag, so what is collected matches what
// EnabledChanged keeps on the lists.
void Scene::CollectListed(SceneObject& top,
                          std::array<std::vector<Component*>, kComponentPassCount>& out) const {
  top.ForEachInTree(
      [&](SceneObject& o) {
        for (auto& c : o.components_) {
          if (!c->enableRan_) continue;
          unsigned passes = c->Type().passes;
          for (size_t p = 0; passes; ++p, passes >>= 1)
            if (passes & 1u) out[p].push_back(c.get());
        }
      },
      false);
}

// A binary search finds the end of the entries that come before top, ancestors of top included,
// and the block goes in there whole. This needs a list already in scene order and free of top's
// own components, which is why OrderChanged removes them first.
void Scene::PlaceInPassLists(
    SceneObject& top, const std::array<std::vector<Component*>, kComponentPassCount>& block) {
  for (size_t p = 0; p < kComponentPassCount; ++p) {
    if (block[p].empty()) continue;
    auto& list = passLists_[p];
    auto at = std::partition_point(list.begin(), list.end(), [&](const Component* e) {
      return Precedes(e->object_, &top, roots_);
    });
    list.insert(at, block[p].begin(), block[p].end());
  }
}

// Must run after the tree links have changed, because Precedes reads the new place from them. The
// entries outside moved keep their relative order, so once its own are removed the list is sorted
// again and can be searched.
void Scene::OrderChanged(SceneObject& moved) {
  if (passListsStale_) return;
  if (waking_) {  // the waking tree's place is looked for once it has woken, among settled lists
    passListsStale_ = true;
    return;
  }
  std::array<std::vector<Component*>, kComponentPassCount> block;
  CollectListed(moved, block);
  for (size_t p = 0; p < kComponentPassCount; ++p)
    std::erase_if(passLists_[p], [&](const Component* e) {
      return std::find(block[p].begin(), block[p].end(), e) != block[p].end();
    });
  PlaceInPassLists(moved, block);
}

void Scene::AppendToPassLists(SceneObject& root) {
  CollectListed(root, passLists_);
}

// Reads enableRan_ to tell a join from a leave, so callers set that flag first. A leave is carried
// out even while a tree wakes, since erasing needs no search and does nothing for a component not
// yet listed.
void Scene::EnabledChanged(const Component& c) {
  const unsigned passes = c.Type().passes;
  if (!passes) return;
  if (!c.enableRan_) {
    // A leave keeps the others' order: it is taken off the lists it is on.
    if (passListsStale_) return;
    for (size_t p = 0, bits = passes; bits; ++p, bits >>= 1)
      if (bits & 1u) std::erase(passLists_[p], &c);
    return;
  }
  if (waking_) {
    for (const SceneObject* o = c.object_; o; o = o->parent_)
      if (o == waking_) return;  // placed when the tree has woken
    passListsStale_ = true;
    return;
  }
  if (passListsStale_) return;
  // One joins: after what comes before it, its own object's earlier components included.
  const auto& mine = c.object_->components_;
  // Attachment position within the object, needed because Precedes answers false both ways for two
  // components of the same object.
  const auto index = [&](const Component* x) {
    return std::find_if(mine.begin(), mine.end(), [&](const auto& u) { return u.get() == x; }) -
           mine.begin();
  };
  for (size_t p = 0, bits = passes; bits; ++p, bits >>= 1) {
    if (!(bits & 1u)) continue;
    auto& list = passLists_[p];
    auto at = std::partition_point(list.begin(), list.end(), [&](const Component* e) {
      return e->object_ == c.object_ ? index(e) < index(&c)
                                     : Precedes(e->object_, c.object_, roots_);
    });
    list.insert(at, const_cast<Component*>(&c));
  }
}

// The version is raised before stamping, so the stamps differ from what earlier finds recorded.
// Root is only linked in here, not taken from a former parent, so it must arrive detached.
void Scene::Attach(SceneObject& root, SceneObject* parent) {
  ++treeVersion_;
  root.ForEachInTree([this](SceneObject& o) { Stamp(o); });
  root.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&root);
  } else {
    roots_.push_back(&root);
  }
}

// Objects and scene are marked live before the first hook, so a tree spawned from OnCreate is
// woken by Adopt itself; the copied roots do not include it. The pass lists start out stale, so
// these enables cost no placing and the first RunPass builds the lists in one walk.
void Scene::Begin() {
  if (live_) return;
  for (auto& o : objects_) o->live_ = true;
  live_ = true;
  // The first frames' finds come from here rather than a walk each.
  FindEveryType();
  auto roots = roots_;
  for (SceneObject* r : roots)
    if (!r->IsDestroyed() && r->ActiveInHierarchy()) Awaken(*r);
  ForEachService([](SceneService& s) { s.OnLoaded(); });
}

// --- Lifecycle --------------------------------------------------------------------------------

void Scene::CreateComponent(Component& c) {
  if (c.created_) return;
  // Set before the hook, so a wake that comes back to this component from inside OnCreate does not
  // create it twice.
  c.created_ = true;
  c.OnCreate();
}

// enabled_ is the setting, while enableRan_ says that OnEnable was entered with no disable since.
// It is set before the hook, so OnEnable may disable its own component, and the last test then
// queues no start. startQueued_ keeps a component that goes off and on again before its start from
// being queued twice.
void Scene::EnableComponent(Component& c) {
  if (c.enableRan_ || !c.enabled_ || c.IsDestroyed()) return;
  c.enableRan_ = true;
  EnabledChanged(c);
  c.OnEnable();
  if (!c.started_ && !c.startQueued_ && c.enableRan_) {
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
  }
}

// A queued start is left in pendingStarts_; RunPendingStarts drops it if the component is still
// disabled by then.
void Scene::DisableComponent(Component& c) {
  if (!c.enableRan_) return;
  c.enableRan_ = false;
  EnabledChanged(c);
  c.CancelSequences();
  c.OnDisable();
}

void Scene::Awaken(SceneObject& object) {
  // Every step re-checks: a creation or enable above may have changed the tree.
  if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
  // Indexed and re-read at each turn because a hook may add components and make the vector
  // reallocate. The children are copied below for the same reason, and the parent check skips a
  // child that a hook has moved away.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (c->IsDestroyed()) continue;
    CreateComponent(*c);
    if (!object.ActiveInHierarchy()) return;
    EnableComponent(*c);
    if (!object.ActiveInHierarchy()) return;
  }
  auto children = object.children_;
  for (SceneObject* child : children)
    if (child->parent_ == &object) Awaken(*child);
}

// Runs from parent to children. Subtrees that were inactive already are walked too, but
// DisableComponent returns at once for components whose enable has not run.
void Scene::DeactivateTree(SceneObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) DisableComponent(*object.components_[i]);
  auto children = object.children_;
  for (SceneObject* child : children)
    if (child->parent_ == &object) DeactivateTree(*child);
}

// The version changes even on an inactive object, because finds can include inactive ones.
// Creation and enable then wait until Awaken reaches the object. The second activity check covers
// an OnCreate that deactivates its own object.
void Scene::OnComponentAdded(Component& c) {
  ++treeVersion_;
  Stamp(c);
  if (!c.object_->ActiveInHierarchy()) return;
  CreateComponent(c);
  if (c.object_->ActiveInHierarchy()) EnableComponent(c);
}

// --- Spawning ---------------------------------------------------------------------------------

SceneObject* Scene::SpawnCopy(const SceneObject& original, SceneObject* parent, bool worldPose,
                              Vec3 position, Quat rotation) {
  if (original.IsDestroyed() || (parent && parent->IsDestroyed())) return nullptr;
  std::vector<std::unique_ptr<SceneObject>> nodes = CloneTree(original);
  SceneObject& root = *nodes[0];
  // The copy has no parent yet, so the world pose is turned into local values by hand, before
  // Adopt runs any hook that might read it. With an unrotated, unscaled parent at (10, 0, 0), a
  // world position of (12, 0, 0) becomes local (2, 0, 0).
  if (worldPose) {
    root.localPosition_ = parent ? parent->InverseTransformPoint(position) : position;
    root.localRotation_ =
        parent ? (parent->Rotation().Inverse() * rotation).Normalized() : rotation;
    root.TouchTransform();
  }
  return &Adopt(std::move(nodes), parent);
}

SceneObject* Scene::Spawn(const Template& t, Vec3 position, Quat rotation, SceneObject* parent) {
  if (!t) {
    Log::Error("spawn of an empty template");
    return nullptr;
  }
  return SpawnCopy(*t.root, parent, true, position, rotation);
}

SceneObject* Scene::Spawn(const Template& t, SceneObject* parent) {
  if (!t) {
    Log::Error("spawn of an empty template");
    return nullptr;
  }
  return SpawnCopy(*t.root, parent, false, {}, {});
}

SceneObject* Scene::Spawn(const SceneObject& original, Vec3 position, Quat rotation,
                          SceneObject* parent) {
  return SpawnCopy(original, parent, true, position, rotation);
}

SceneObject* Scene::Spawn(const SceneObject& original, SceneObject* parent) {
  return SpawnCopy(original, parent, false, {}, {});
}

// Stamps the base types as well, so a cached find by base type notices when a derived component
// joins or leaves.
void Scene::Stamp(const Component& c) {
  for (const TypeInfo* t = &c.Type(); t; t = t->base) typeVersions_[t] = treeVersion_;
}

// Tags and names share one map. An object whose name equals some tag therefore also changes that
// tag's version, which costs a cache an extra search but cannot hide a change.
void Scene::Stamp(const SceneObject& o) {
  keyVersions_[o.Tag()] = treeVersion_;
  keyVersions_[o.Name()] = treeVersion_;
  for (const auto& c : o.Components()) Stamp(*c);
}

// Callers here raise treeVersion_ before they stamp, so a real stamp is at least 1 and 0 is free
// to mean that the type has not occurred.
uint64_t Scene::TypeVersion(const TypeInfo& type) const {
  auto it = typeVersions_.find(&type);
  return it == typeVersions_.end() ? 0 : it->second;
}

uint64_t Scene::KeyVersion(const std::string& tagOrName) const {
  auto it = keyVersions_.find(tagOrName);
  return it == keyVersions_.end() ? 0 : it->second;
}

// --- Destroying -------------------------------------------------------------------------------

void Scene::Destroy(SceneObject& object) {
  if (object.IsDestroyed() || object.scene_ != this) return;
  // The order of the steps matters. The enabled components are noted while their flags still
  // stand, then the tree is detached and marked destroyed throughout before the first hook runs. A
  // hook that destroys another part of the same tree thus returns at the check above. OnDisable
  // has run for the noted components before the first OnDestroy, and components that were not
  // created get no OnDestroy.
  ++treeVersion_;
  // Collect the subtree first: it leaves its parent at once and every Ref to it reads empty.
  std::vector<SceneObject*> tree;
  object.ForEachInTree([&](SceneObject& o) {
    tree.push_back(&o);
    Stamp(o);
  });
  std::vector<Component*> enabled;
  for (SceneObject* o : tree)
    for (auto& c : o->components_)
      if (c->enableRan_) enabled.push_back(c.get());
  if (object.parent_) {
    object.parent_->RemoveChild(&object);
    object.parent_ = nullptr;
  } else {
    std::erase(roots_, &object);
  }
  for (SceneObject* o : tree) {
    o->MarkDestroyed();
    for (auto& c : o->components_) c->MarkDestroyed();
  }
  for (Component* c : enabled) {
    c->enableRan_ = false;
    EnabledChanged(*c);
    c->CancelSequences();
    c->OnDisable();
  }
  for (SceneObject* o : tree)
    for (auto& c : o->components_) {
      // Cancels again for components that were not enabled and for sequences begun during the
      // OnDisable calls above.
      c->CancelSequences();
      if (c->created_) c->OnDestroy();
    }
  anyDestroyed_ = true;
}

void Scene::Destroy(SceneObject& object, float delay) {
  if (delay <= 0) {
    Destroy(object);
    return;
  }
  // Held by Ref, so an earlier destroy just leaves an empty entry to be dropped. At clock 12.5 a
  // delay of 3 falls due at 15.5 and is carried out by the first RunWaitsAndDelayedCalls that sees
  // the clock there or later.
  delayedDestroys_.push_back({Ref<SceneObject>(object), clock_ + double(delay)});
}

// Marked destroyed before its hooks, so a second destroy from inside OnDisable or OnDestroy
// returns at once. Its object lives on, and componentsDestroyed_ tells FreeDestroyed to look
// through the surviving objects for it.
void Scene::Destroy(Component& c) {
  if (c.IsDestroyed()) return;
  ++treeVersion_;
  Stamp(c);
  c.MarkDestroyed();
  if (c.enableRan_) {
    c.enableRan_ = false;
    EnabledChanged(c);
    c.CancelSequences();
    c.OnDisable();
  }
  c.CancelSequences();
  if (c.created_) c.OnDestroy();
  anyDestroyed_ = true;
  componentsDestroyed_ = true;
}

// Pointers to dead components leave pendingStarts_ before the memory goes. The found_ lists are
// not purged: the stamp made at the destroy forces a fresh walk before their old pointers are
// used. This must not run inside a pass, whose snapshot still points at destroyed components.
void Scene::FreeDestroyed() {
  if (!anyDestroyed_) return;
  anyDestroyed_ = false;
  auto dead = [](Component* c) { return c->IsDestroyed(); };
  std::erase_if(pendingStarts_, dead);
  std::erase_if(calls_, [](const DelayedCall& d) { return !d.target; });
  // A destroyed object goes with its components; the others lose one only by its own destroy.
  if (componentsDestroyed_) {
    componentsDestroyed_ = false;
    for (auto& o : objects_)
      if (!o->IsDestroyed())
        std::erase_if(o->components_, [](const auto& c) { return c->IsDestroyed(); });
  }
  std::erase_if(objects_, [](const auto& o) { return o->IsDestroyed(); });
}

// --- Finding ----------------------------------------------------------------------------------

void Scene::ForEachObject(const std::function<void(SceneObject&)>& f, bool includeInactive) const {
  // Runs over roots_ itself rather than a copy, so f must not add, remove or reorder roots.
  for (SceneObject* r : roots_) r->ForEachInTree(f, includeInactive);
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  for (SceneObject* r : roots_) {
    r->ForEachInTree(
        [&](SceneObject& o) {
          // The walk of a tree is not cut short, so the test on found keeps the first match; the
          // break below only spares the remaining roots.
          if (!found && o.tag_ == tag) found = &o;
        },
        false);
    if (found) break;
  }
  return found;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out,
                           bool includeInactive) const {
  ForEachObject(
      [&](SceneObject& o) {
        if (o.tag_ == tag) out.push_back(&o);
      },
      includeInactive);
}

SceneObject* Scene::Find(std::string_view name, bool includeInactive) const {
  SceneObject* found = nullptr;
  for (SceneObject* r : roots_) {
    r->ForEachInTree(
        [&](SceneObject& o) {
          if (!found && o.name_ == name) found = &o;
        },
        includeInactive);
    if (found) break;
  }
  return found;
}

Component* Scene::FindFirst(const TypeInfo& type, bool includeInactive) const {
  const FoundOfType& found = Found(type);
  const auto counts = [&](const Component* c) {
    return includeInactive || c->Object().ActiveInHierarchy();
  };
  // A few out of order: the first by scene order among them costs less than a walk.
  if (found.moves != moves_ && found.all.size() > 1 && found.all.size() <= kSortAtMost) {
    Component* first = nullptr;
    // Precedes is false between components of one object, so the one attached earlier stays first.
    // This scan leaves the cached list out of order; FoundInOrder sorts it when the whole order is
    // wanted.
    for (Component* c : found.all)
      if (counts(c) && (!first || Precedes(c->object_, first->object_, roots_))) first = c;
    return first;
  }
  for (Component* c : FoundInOrder(type))
    if (counts(c)) return c;
  return nullptr;
}

// Guarantees the set, not the order: after a move the members are right but may stand in their old
// sequence. The reference survives later insertions, since an unordered_map does not relocate its
// elements.
Scene::FoundOfType& Scene::Found(const TypeInfo& type) const {
  auto [it, made] = found_.try_emplace(&type);
  if (made || it->second.version != TypeVersion(type)) FindAgain(type, it->second);
  return it->second;
}

const std::vector<Component*>& Scene::FoundInOrder(const TypeInfo& type) const {
  FoundOfType& found = Found(type);
  if (found.moves != moves_ && found.all.size() > 1) {
    if (found.all.size() <= kSortAtMost) {
      // Stable: an object's own components keep their attachment order.
      std::stable_sort(found.all.begin(), found.all.end(),
                       [&](const Component* a, const Component* b) {
                         return Precedes(a->object_, b->object_, roots_);
                       });
      found.moves = moves_;
    } else {
      FindAgain(type, found);
    }
  }
  return found.all;
}

// Keeps components of inactive objects too, so one cache serves both kinds of query and callers
// filter by activity. Both counters are recorded, as a walk yields the right set in the right
// order.
void Scene::FindAgain(const TypeInfo& type, FoundOfType& found) const {
  found.version = TypeVersion(type);
  found.moves = moves_;
  found.all.clear();
  for (SceneObject* r : roots_)
    r->ForEachInTree([&](SceneObject& o) {
      for (const auto& c : o.components_)
        if (!c->IsDestroyed() && c->Type().IsA(type)) found.all.push_back(c.get());
    });
}

// Files each living component under its own type and its bases, then marks the lists as current so
// that Found takes them as they are. A type with no component gets no entry here and is walked for
// when first asked.
void Scene::FindEveryType() const {
  for (auto& [type, found] : found_) found.all.clear();
  for (SceneObject* r : roots_)
    r->ForEachInTree([&](SceneObject& o) {
      for (const auto& c : o.components_) {
        if (c->IsDestroyed()) continue;
        for (const TypeInfo* t = &c->Type(); t; t = t->base) found_[t].all.push_back(c.get());
      }
    });
  for (auto& [type, found] : found_) {
    found.version = TypeVersion(*type);
    found.moves = moves_;
  }
}

// --- Frame phases -----------------------------------------------------------------------------

void Scene::RebuildPassLists() {
  for (auto& list : passLists_) list.clear();
  for (SceneObject* r : roots_) AppendToPassLists(*r);
  passListsStale_ = false;
}

// Calls from a snapshot because hooks enable, disable and destroy, which edits the list being
// read. The hook table is indexed by the pass value, so its order must follow the enum; the
// assertion checks only the count.
void Scene::RunPass(ComponentPass pass) {
  static constexpr void (Component::*kHooks[kComponentPassCount])() = {
      &Component::OnTick,  &Component::OnLateTick, &Component::OnGui,
      &Component::OnPause, &Component::OnResume,   &Component::OnQuit};
  static_assert(int(ComponentPass::Quit) + 1 == kComponentPassCount);
  if (waking_) {  // a pass from inside a new root's wake sees its enables at once
    waking_ = nullptr;
    passListsStale_ = true;
  }
  if (passListsStale_) RebuildPassLists();
  const auto p = size_t(pass);
  const bool startedOnly =
      pass == ComponentPass::Tick || pass == ComponentPass::LateTick || pass == ComponentPass::Gui;
  // A snapshot: one enabled during the pass waits for the next. A pass run from inside another
  // (a pause from a tick) gets a buffer of its own.
  std::vector<Component*> snapshot = std::move(pass_);
  // The buffer was moved out of pass_, so a nested pass finds none to share and allocates its own.
  // Handing it back at the end keeps the capacity for the next pass.
  snapshot.clear();
  for (Component* c : passLists_[p])
    if (!startedOnly || c->started_) snapshot.push_back(c);
  size_t visits = 0;
  for (Component* c : snapshot) {
    if (!c->enableRan_) continue;  // disabled or destroyed earlier in this pass
    (c->*kHooks[p])();
    ++visits;
  }
  passVisits_[p] = visits;
  pass_ = std::move(snapshot);
}

void Scene::DispatchInterface() {
  ForEachService([](SceneService& s) { s.OnInterfaceDispatch(); });
}

void Scene::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  // Components enabled while these starts run wait for the next pass.
  std::vector<Component*> batch;
  batch.swap(pendingStarts_);
  for (Component* c : batch) {
    // Cleared before the checks, so a component skipped here because it is disabled can be queued
    // again by its next enable.
    c->startQueued_ = false;
    if (c->IsDestroyed() || c->started_) continue;
    if (!c->enableRan_) continue;  // queued again at its next enable
    c->started_ = true;
    c->OnStart();
  }
}

void Scene::RunFixedStep(float dt) {
  ForEachService([dt](SceneService& s) { s.OnFixedStep(dt); });
}

void Scene::RunWaitsAndDelayedCalls() {
  long long frame = GetTime().frameCount;
  // Each list swaps with a scratch list that keeps its storage, so waiting allocates nothing.
  if (!nextFrame_.empty()) {
    std::vector<FrameWait>& waiting = frameScratch_;
    waiting.clear();
    waiting.swap(nextFrame_);
    for (FrameWait& w : waiting) {
      // A wait recorded in frame 7 stays while the frame count is 7 and resumes at 8. Waits added
      // by a resumed sequence go to the emptied nextFrame_, not to the list being looped over.
      if (w.frame < frame) {
        w.record->Resume();
      } else {
        nextFrame_.push_back(std::move(w));
      }
    }
    waiting.clear();
  }
  // Used for two clocks: clock_ stands still while the scaled delta is 0, whereas waits on
  // unscaled time go on coming due.
  auto runTimed = [this](std::vector<TimedWait>& list, double now) {
    if (list.empty()) return;
    std::vector<TimedWait>& waiting = timedScratch_;
    waiting.clear();
    waiting.swap(list);
    for (TimedWait& w : waiting) {
      if (now >= w.due) {
        w.record->Resume();
      } else {
        list.push_back(std::move(w));
      }
    }
    waiting.clear();
  };
  runTimed(seconds_, clock_);
  runTimed(unscaledSeconds_, GetTime().unscaledTime);

  if (!calls_.empty()) {
    // Due calls in time order, then in the order they were made (a total order, so a plain
    // sort keeps it without stable_sort's temporary buffer).
    std::vector<DelayedCall>& due = dueScratch_;
    due.clear();
    for (auto it = calls_.begin(); it != calls_.end();) {
      if (!it->target) {
        it = calls_.erase(it);
      } else if (clock_ >= it->due) {
        due.push_back(*it);
        it = calls_.erase(it);
      } else {
        ++it;
      }
    }
    std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (DelayedCall& d : due) {
      // Looked up again because an earlier call in this batch may have destroyed the target.
      Component* c = d.target.Get();
      if (!c) continue;
      if (d.interval > 0) {
        // Counted from the due time, not from the clock, so lateness does not add up: due at 2.0
        // with interval 0.5 and run at 2.1, the next is 2.5. A call far behind runs once per frame
        // until it has caught up. The repeat is stored before the method runs, so the method can
        // cancel it.
        d.due += d.interval;
        calls_.push_back(d);
      }
      d.method->call(*c, {});
    }
  }

  if (!delayedDestroys_.empty()) {
    // Both lists keep their storage from frame to frame.
    std::vector<DelayedDestroy>& pending = destroyScratch_;
    pending.clear();
    pending.swap(delayedDestroys_);
    // Hooks run by Destroy may schedule further delayed destroys; those go to the emptied member
    // list and are looked at next time.
    for (DelayedDestroy& d : pending) {
      if (!d.target) continue;
      if (clock_ >= d.due) {
        Destroy(*d.target);
      } else {
        delayedDestroys_.push_back(d);
      }
    }
    pending.clear();
  }
}

void Scene::RunFrameEnd() {
  ForEachService([](SceneService& s) { s.OnFrameEnd(); });
}

void Scene::RunAdvance(float dt) {
  ForEachService([dt](SceneService& s) { s.OnAdvance(dt); });
}

void Scene::RunEndOfFrame() {
  if (endOfFrame_.empty()) return;
  // Waits made from here on belong to the next frame's end.
  std::vector<std::shared_ptr<SequenceRecord>>& waiting = endScratch_;
  waiting.clear();
  waiting.swap(endOfFrame_);
  for (auto& r : waiting) r->Resume();
  waiting.clear();
}

// A negative delay counts as 0, so at clock 10 a delay of -1 falls due at 10, and a negative
// interval means once. Only the address of m is kept, so it must outlive the call. callOrder_
// breaks ties between equal due times.
void Scene::ScheduleCall(Component& c, const MethodInfo& m, float delay, float interval) {
  calls_.push_back({Ref<Component>(c), &m, clock_ + double(std::max(delay, 0.0f)),
                    std::max(interval, 0.0f), callOrder_++});
}

// An empty method name matches the calls of c whatever their method.
void Scene::CancelCalls(const Component& c, std::string_view method) {
  std::erase_if(calls_, [&](const DelayedCall& d) {
    return d.target.Get() == &c && (method.empty() || d.method->name == method);
  });
}

bool Scene::HasCall(const Component& c, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& d) {
    return d.target.Get() == &c && (method.empty() || d.method->name == method);
  });
}

// The difference of the two versions leaves the count of moves alone, so a re-parenting refreshes
// the order even when the tag's set has not changed. The returned list is this object's own and is
// refilled in place, so a caller must not keep it across a later query.
const std::vector<SceneObject*>& FoundTagged::In(const Scene& scene) {
  uint64_t version = scene.KeyVersion(tag_);
  uint64_t moves = scene.HierarchyVersion() - scene.TreeVersion();
  if (!found_ || scene.Serial() != serial_ || version != version_ || moves != moves_) {
    found_ = true;
    serial_ = scene.Serial(), version_ = version, moves_ = moves;
    all_.clear();
    scene.ForEachObject([this](SceneObject& o) {
      if (o.Tag() == tag_) all_.push_back(&o);
    });
  }
  return all_;
}

// Activity is tested at each query because activating an object changes none of the versions that
// In compares.
SceneObject* FoundTagged::FirstActive(const Scene& scene) {
  for (SceneObject* o : In(scene))
    if (o->ActiveInHierarchy()) return o;
  return nullptr;
}

void FoundTagged::AllActive(const Scene& scene, std::vector<SceneObject*>& out) {
  for (SceneObject* o : In(scene))
    if (o->ActiveInHierarchy()) out.push_back(o);
}

}  // namespace pt
