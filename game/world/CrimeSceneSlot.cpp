/*
 * Works through pointers to fields the respawner owns, so a position or group written through a
 * short-lived local slot outlasts it.
 */
#include "game/world/CrimeSceneSlot.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

void CrimeSceneSlot::StoreSpawnPoint(const SceneObject& self) const {
  *spawnPoint = *spawnPointS ? (*spawnPointS)->Position() : self.Position();
}

int CrimeSceneSlot::Members() const {
  return *current ? (*current)->ChildCount() : 0;
}

// Without a template the old group still goes and current becomes null, so Members then gives 0.
SceneObject* CrimeSceneSlot::Replace(Scene& scene) const {
  if (SceneObject* old = current->Get()) scene.Destroy(*old);
  SceneObject* group = *guys ? scene.Spawn(*guys, *spawnPoint, Quat::Identity()) : nullptr;
  *current = Ref<SceneObject>(group);
  return group;
}

}  // namespace pt
