/*
 * Answers lookups by type, tag or name from tables filled by walking the scene. Each lookup first
 * lets Check drop the tables if the scene's serial has changed, then compares its entry's version
 * with the scene's and calls Refresh if they differ. One walk renews every outdated entry, not
 * just the one asked for.
 */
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
  // Only the kinds, tags and names whose version moved are looked for on the walk: a coin that
  // joins makes its own kind stale, and the others keep what they found.
  staleTypes_.clear();
  staleTags_.clear();
  staleNames_.clear();
  auto mark = [](auto& table, auto version, auto& stale) {
    for (auto& [key, found] : table) {
      uint64_t v = version(key);
      if (found.stale || found.version != v) {
        found.version = v;
        found.list.clear();
        // These pointers stay good through the walk because nothing is added to the tables
        // meanwhile.
        stale.push_back({&key, &found});
      }
      found.stale = false;
    }
  };
  mark(
      byType_, [&](const TypeInfo* type) { return scene.TypeVersion(*type); }, staleTypes_);
  mark(
      byTag_, [&](const std::string& tag) { return scene.KeyVersion(tag); }, staleTags_);
  mark(
      byName_, [&](const std::string& name) { return scene.KeyVersion(name); }, staleNames_);
  if (staleTypes_.empty() && staleTags_.empty() && staleNames_.empty()) return;
  auto visit = [&](SceneObject& o) {
    for (auto& [tag, found] : staleTags_)
      if (o.Tag() == *tag) found->list.push_back(&o);
    for (auto& [name, found] : staleNames_)
      if (o.Name() == *name) found->list.push_back(&o);
    if (staleTypes_.empty()) return;
    // A component goes into the list of each stale type it derives from.
    for (const auto& c : o.Components()) {
      if (c->IsDestroyed()) continue;
      for (auto& [type, found] : staleTypes_)
        if (c->Type().IsA(**type)) found->list.push_back(c.get());
    }
  };
  for (SceneObject* root : scene.Roots()) root->ForEachInTree(visit);
}

const std::vector<Component*>& SceneSurvey::All(Scene& scene, const TypeInfo& type) {
  Check(scene);
  Found<Component>& found = byType_[&type];
  // An entry just made by the lookup above is stale, so a first request walks the scene. The list
  // returned is the table's own: a later lookup may refill or drop it.
  if (found.stale || found.version != scene.TypeVersion(type)) Refresh(scene);
  return found.list;
}

// Adds to out without clearing it; a name with no registered type adds nothing.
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
  // The list keeps inactive objects, so activity is tested at each call and toggling an object
  // needs no new walk.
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
