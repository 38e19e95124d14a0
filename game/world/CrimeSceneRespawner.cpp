/*
 * Runs the clear-and-refill cycle of one crime scene. SlotOf turns a type into pointers to that
 * scene's fields, and every refill ends in RespawnType, which swaps the group and hands the new
 * one to Spawned. OnTick looks for a cleared scene only while no refill is pending.
 */
#include "game/world/CrimeSceneRespawner.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

void CrimeSceneRespawner::Reflect(TypeBuilder<CrimeSceneRespawner>& t) {
  t.Field("respawnerType", &CrimeSceneRespawner::respawnerType)
      .Field("respawnTimer", &CrimeSceneRespawner::respawnTimer)
      .Field("respawnKey", &CrimeSceneRespawner::respawnKey)
      .Field("respawnInProgress", &CrimeSceneRespawner::respawnInProgress)
      .Method("RespawnInitial", &CrimeSceneRespawner::RespawnInitial)
      .Method("Respawn", &CrimeSceneRespawner::Respawn);
}

// The base knows no scene, so creation, the check and the key do nothing until a subclass
// overrides this.
bool CrimeSceneRespawner::SlotOf(int, CrimeSceneSlot&) {
  return false;
}

void CrimeSceneRespawner::OnCreate() {
  CrimeSceneSlot slot;
  if (!SlotOf(respawnerType, slot)) return;
  // Read once: moving the spawn point later changes nothing.
  slot.StoreSpawnPoint(Object());
  // Must follow StoreSpawnPoint, since the group is placed at the stored position.
  RespawnInitial();
}

void CrimeSceneRespawner::OnEnable() {
  respawnKey.Enable(GetRuntime());
}

void CrimeSceneRespawner::OnDisable() {
  respawnKey.Disable();
  // Disabling ends the respawn sequence; without this the check would never run again.
  respawnInProgress = false;
}

void CrimeSceneRespawner::OnStart() {
  respawnKey.OnPerformed([this](const InputActionEvent&) { Respawn(); });
}

void CrimeSceneRespawner::OnTick() {
  if (!respawnInProgress) RespawnWhenNeeded();
}

void CrimeSceneRespawner::RespawnInitial() {
  RespawnType(respawnerType);
}

void CrimeSceneRespawner::RespawnWhenNeeded() {
  CrimeSceneSlot slot;
  if (SlotOf(respawnerType, slot) && slot.Members() <= slot.threshold)
    StartSequence(RespawnSequence());
}

void CrimeSceneRespawner::Respawn() {
  CrimeSceneSlot slot;
  if (SlotOf(respawnerType, slot) && slot.Members() <= KeyThreshold(slot)) RespawnInitial();
}

// The flag stays up through the wait and the refill, so OnTick cannot start a second sequence
// meanwhile. With the default 15, a scene found cleared at second 100 is refilled at about 115.
Sequence CrimeSceneRespawner::RespawnSequence() {
  respawnInProgress = true;
  co_await Seconds{respawnTimer};
  RespawnInitial();
  respawnInProgress = false;
}

void CrimeSceneRespawner::RespawnType(int type) {
  CrimeSceneSlot slot;
  if (!SlotOf(type, slot)) return;
  // Spawned is skipped when there was no template to copy.
  if (SceneObject* group = slot.Replace(*GetScene())) Spawned(type, *group);
}

}  // namespace pt
