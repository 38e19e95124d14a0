/*
 * Caches scene lookups by type, tag and name. Each lookup goes through Check, which drops all
 * three tables when the scene or its tree version differs, and an entry is filled by one walk of
 * the scene at its first request. Empty results are kept too. Whether something is active is not
 * cached but tested at each call.
 */
#include "app/SceneSurvey.h"

namespace pt {

void SceneSurvey::Check(const Scene& scene) {
  if (&scene == scene_ && scene.TreeVersion() == version_) return;
  scene_ = &scene;
  version_ = scene.TreeVersion();
  byType_.clear();
  byTag_.clear();
  byName_.clear();
}

// The returned reference holds only until a later Check clears the tables.
const std::vector<Component*>& SceneSurvey::All(Scene& scene, const TypeInfo& type) {
  Check(scene);
  auto [it, added] = byType_.try_emplace(&type);
  if (added)
    scene.ForEachObject([&](SceneObject& o) {
      for (const auto& c : o.Components())
        if (!c->IsDestroyed() && c->Type().IsA(type)) it->second.push_back(c.get());
    });
  return it->second;
}

// Appends to out without clearing it; an unknown type name adds nothing.
void SceneSurvey::Enabled(Scene& scene, const char* name, std::vector<Component*>& out) {
  const TypeInfo* type = TypeRegistry::Get().Find(name);
  if (!type) return;
  for (Component* c : All(scene, *type))
    if (!c->IsDestroyed() && c->IsActiveAndEnabled()) out.push_back(c);
}

SceneObject* SceneSurvey::FirstActive(Scene& scene, const std::string& key, bool byTag) {
  Check(scene);
  auto& table = byTag ? byTag_ : byName_;
  auto [it, added] = table.try_emplace(key);
  if (added)
    scene.ForEachObject([&](SceneObject& o) {
      if ((byTag ? o.Tag() : o.Name()) == key) it->second.push_back(&o);
    });
  for (SceneObject* o : it->second)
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
