#include "app/tools/SceneSurvey.h"

#include "engine/core/Runtime.h"

namespace pt {

void SceneSurvey::Check(const Scene& scene) {
  if (scene.Serial() == serial_) return;
  serial_ = scene.Serial();
  byType_.clear();
  byTag_.clear();
  byName_.clear();
}

void SceneSurvey::Refresh(Scene& scene) {
  bool any = false;
  auto mark = [&](auto& table, auto version) {
    for (auto& [key, found] : table) {
      uint64_t v = version(key);
      if (found.stale || found.version != v) {
        found.stale = true;
        found.version = v;
        found.list.clear();
        any = true;
      }
    }
  };
  mark(byType_, [&](const TypeInfo* type) { return scene.TypeVersion(*type); });
  mark(byTag_, [&](const std::string& tag) { return scene.KeyVersion(tag); });
  mark(byName_, [&](const std::string& name) { return scene.KeyVersion(name); });
  if (!any) return;
  scene.ForEachObject([&](SceneObject& o) {
    if (auto it = byTag_.find(o.Tag()); it != byTag_.end() && it->second.stale)
      it->second.list.push_back(&o);
    if (auto it = byName_.find(o.Name()); it != byName_.end() && it->second.stale)
      it->second.list.push_back(&o);
    for (const auto& c : o.Components()) {
      if (c->IsDestroyed()) continue;
      for (auto& [type, found] : byType_)
        if (found.stale && c->Type().IsA(*type)) found.list.push_back(c.get());
    }
  });
  for (auto* table : {&byTag_, &byName_})
    for (auto& entry : *table) entry.second.stale = false;
  for (auto& entry : byType_) entry.second.stale = false;
}

const std::vector<Component*>& SceneSurvey::All(Scene& scene, const TypeInfo& type) {
  Check(scene);
  Found<Component>& found = byType_[&type];
  if (found.stale || found.version != scene.TypeVersion(type)) Refresh(scene);
  return found.list;
}

void SceneSurvey::Enabled(Scene& scene, const char* name, std::vector<Component*>& out) {
  const TypeInfo* type = scene.GetRuntime().Types().Find(name);
  if (!type) return;
  for (Component* c : All(scene, *type))
    if (!c->IsDestroyed() && c->IsActiveAndEnabled()) out.push_back(c);
}

SceneObject* SceneSurvey::FirstActive(Scene& scene, const std::string& key, bool byTag) {
  Check(scene);
  Found<SceneObject>& found = (byTag ? byTag_ : byName_)[key];
  if (found.stale || found.version != scene.KeyVersion(key)) Refresh(scene);
  for (SceneObject* o : found.list)
    if (o->ActiveInHierarchy()) return o;
  return nullptr;
}

SceneObject* SceneSurvey::WithTag(Scene& scene, const std::string& tag) {
  return FirstActive(scene, tag, true);
}

SceneObject* SceneSurvey::Named(Scene& scene, const std::string& name) {
  return FirstActive(scene, name, false);
}

}  // namespace pt
