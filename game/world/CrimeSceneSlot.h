#pragma once
// What the two maps' respawners share: the fields of one crime scene (its current group, the
// group's template, its spawn point and the position stored from it) and the replacement of a
// group by a fresh copy.

#include "engine/core/Component.h"

namespace pt {

struct CrimeSceneSlot {
  Ref<SceneObject>* current;
  Template* guys;
  Ref<SceneObject>* spawnPointS;
  Vec3* spawnPoint;
  int threshold;  // cleared at this many members or fewer: the victims that never leave

  // Reads the spawn point once (the respawner's own position without one).
  void StoreSpawnPoint(const SceneObject& self) const;
  // A group that is gone altogether counts as empty.
  int Members() const;
  // The current group goes with whoever is still in it; a copy of the template takes its
  // place at the stored position, with no rotation. The new group, or null without a template.
  SceneObject* Replace(Scene& scene) const;
};

}  // namespace pt
