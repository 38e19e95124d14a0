/*
 * Maps the four crime scenes of the first map onto the numbers 0 to 3. SlotOf gives the base class
 * pointers to one scene's fields together with its threshold, so the respawning itself is written
 * once, in CrimeSceneRespawner. The four Respawn methods are named ways into the same path, each
 * passing its own fixed number to RespawnType.
 */
#include "game/world/Spawner.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

void Spawner::Reflect(TypeBuilder<Spawner>& t) {
  t.Field("currentJewelStore", &Spawner::currentJewelStore)
      .Field("currentStreet1Guys", &Spawner::currentStreet1Guys)
      .Field("currentCarTheft", &Spawner::currentCarTheft)
      .Field("currentBankHeister", &Spawner::currentBankHeister)
      .Field("jewelStoreGuys", &Spawner::jewelStoreGuys)
      .Field("street1Guys", &Spawner::street1Guys)
      .Field("carTheftGuys", &Spawner::carTheftGuys)
      .Field("bankHeisterGuys", &Spawner::bankHeisterGuys)
      .Field("jeweleryStoreSpawnPointS", &Spawner::jeweleryStoreSpawnPointS)
      .Field("street1SpawnPointS", &Spawner::street1SpawnPointS)
      .Field("carTheftSpawnPointS", &Spawner::carTheftSpawnPointS)
      .Field("bankHeistSpawnPointS", &Spawner::bankHeistSpawnPointS)
      .Field("jeweleryStoreSpawnPoint", &Spawner::jeweleryStoreSpawnPoint)
      .Field("street1SpawnPoint", &Spawner::street1SpawnPoint)
      .Field("carTheftSpawnPoint", &Spawner::carTheftSpawnPoint)
      .Field("bankHeistSpawnPoint", &Spawner::bankHeistSpawnPoint)
      .Method("RespawnGemStore", &Spawner::RespawnGemStore)
      .Method("RespawnStreet1", &Spawner::RespawnStreet1)
      .Method("RespawnCarThefts", &Spawner::RespawnCarThefts)
      .Method("RespawnBankHeist", &Spawner::RespawnBankHeist);
}

// The slot points into this component's own members, so what is written through it lands in the
// fields themselves. On false, out is left untouched.
bool Spawner::SlotOf(int type, CrimeSceneSlot& out) {
  // The threshold is the victims of each template: one, one, none, four.
  switch (type) {
    case 0:
      out = {&currentJewelStore, &jewelStoreGuys, &jeweleryStoreSpawnPointS,
             &jeweleryStoreSpawnPoint, 1};
      return true;
    case 1:
      out = {&currentStreet1Guys, &street1Guys, &street1SpawnPointS, &street1SpawnPoint, 1};
      return true;
    case 2:
      // With no victims in the template, the car theft counts as cleared only when its group is
      // empty.
      out = {&currentCarTheft, &carTheftGuys, &carTheftSpawnPointS, &carTheftSpawnPoint, 0};
      return true;
    case 3:
      // A group of 7 children, for instance, counts as cleared once 4 are left.
      out = {&currentBankHeister, &bankHeisterGuys, &bankHeistSpawnPointS, &bankHeistSpawnPoint, 4};
      return true;
    default:
      return false;
  }
}

// The type is fixed here and does not depend on respawnerType.
void Spawner::RespawnGemStore() {
  RespawnType(0);
}

void Spawner::RespawnStreet1() {
  RespawnType(1);
}

void Spawner::RespawnCarThefts() {
  RespawnType(2);
}

void Spawner::RespawnBankHeist() {
  RespawnType(3);
}

}  // namespace pt
