#pragma once
// The scene's components by type and its objects by tag or name, found once and kept until one
// of that kind, tag or name joins or leaves the scene (docs/ENGINE.md) or another scene is looked
// at. The built-in player looks at everything every frame; walking the whole tree for each kind
// cost it more than the game's own frame, and walking it again at every coin or rope that joins
// made its slowest frames. What was found may be inactive now: the lookups that skip inactive
// ones read that at each call.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"

namespace pt {

class SceneSurvey {
 public:
  // Every component of type (or derived from it), inactive ones too, in scene order.
  const std::vector<Component*>& All(Scene& scene, const TypeInfo& type);

  // f(T&) for each component of T, those under an inactive object only when includeInactive.
  template <class T, class F>
  void ForEach(Scene& scene, bool includeInactive, F&& f) {
    for (Component* c : All(scene, T::StaticType()))
      if (Counts(*c, includeInactive)) f(*static_cast<T*>(c));
  }
  // The first component of T under an active object (or any, with includeInactive).
  template <class T>
  T* First(Scene& scene, bool includeInactive = false) {
    for (Component* c : All(scene, T::StaticType()))
      if (Counts(*c, includeInactive)) return static_cast<T*>(c);
    return nullptr;
  }
  // The components of the type registered under name that are active and enabled.
  void Enabled(Scene& scene, const char* name, std::vector<Component*>& out);
  // The first object under no inactive parent with this tag, or this name.
  SceneObject* WithTag(Scene& scene, const std::string& tag);
  SceneObject* Named(Scene& scene, const std::string& name);

 private:
  // Destroyed since it was found, or under an inactive object when those are left out.
  static bool Counts(const Component& c, bool includeInactive) {
    return !c.IsDestroyed() && (includeInactive || c.Object().ActiveInHierarchy());
  }
  template <class T>
  struct Found {
    std::vector<T*> list;
    uint64_t version = 0;  // the scene's version of the kind, tag or name when found
    bool stale = true;
  };
  // Forgets all when another scene is looked at.
  void Check(const Scene& scene);
  // Finds again, with one walk, every kind, tag and name whose version has moved.
  void Refresh(Scene& scene);
  SceneObject* FirstActive(Scene& scene, const std::string& key, bool byTag);

  uint64_t serial_ = 0;  // the scene looked at
  std::unordered_map<const TypeInfo*, Found<Component>> byType_;
  std::unordered_map<std::string, Found<SceneObject>> byTag_, byName_;
  // The entries a refresh finds again, kept to reuse.
  std::vector<std::pair<const TypeInfo* const*, Found<Component>*>> staleTypes_;
  std::vector<std::pair<const std::string*, Found<SceneObject>*>> staleTags_, staleNames_;
};

}  // namespace pt
