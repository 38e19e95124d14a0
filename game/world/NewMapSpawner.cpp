/*
 * Supplies the second map's scenes to the shared respawn cycle: type 0 is the jewel store and 1 to
 * 5 are the lands. SlotOf maps a type to its set of fields, which CrimeSceneRespawner uses to
 * store the position, count the members and replace the group. Spawned then adjusts the one land
 * that needs a rotation. The RespawnX methods go straight to RespawnType with a fixed type.
 */
#include "game/world/NewMapSpawner.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

void NewMapSpawner::Reflect(TypeBuilder<NewMapSpawner>& t) {
  t.Field("victimCount", &NewMapSpawner::victimCount)
      .Field("currentJewelStore", &NewMapSpawner::currentJewelStore)
      .Field("jewelStoreGuys", &NewMapSpawner::jewelStoreGuys)
      .Field("jeweleryStoreSpawnPointS", &NewMapSpawner::jeweleryStoreSpawnPointS)
      .Field("jeweleryStoreSpawnPoint", &NewMapSpawner::jeweleryStoreSpawnPoint)
      .Field("currentLand1", &NewMapSpawner::currentLand1)
      .Field("land1Guys", &NewMapSpawner::land1Guys)
      .Field("land1SpawnPointS", &NewMapSpawner::land1SpawnPointS)
      .Field("land1SpawnPoint", &NewMapSpawner::land1SpawnPoint)
      .Field("currentLand2", &NewMapSpawner::currentLand2)
      .Field("land2Guys", &NewMapSpawner::land2Guys)
      .Field("land2SpawnPointS", &NewMapSpawner::land2SpawnPointS)
      .Field("land2SpawnPoint", &NewMapSpawner::land2SpawnPoint)
      .Field("currentLand3", &NewMapSpawner::currentLand3)
      .Field("land3Guys", &NewMapSpawner::land3Guys)
      .Field("land3SpawnPointS", &NewMapSpawner::land3SpawnPointS)
      .Field("land3SpawnPoint", &NewMapSpawner::land3SpawnPoint)
      .Field("currentLand4", &NewMapSpawner::currentLand4)
      .Field("land4Guys", &NewMapSpawner::land4Guys)
      .Field("land4SpawnPointS", &NewMapSpawner::land4SpawnPointS)
      .Field("land4SpawnPoint", &NewMapSpawner::land4SpawnPoint)
      .Field("currentLand5", &NewMapSpawner::currentLand5)
      .Field("land5Guys", &NewMapSpawner::land5Guys)
      .Field("land5SpawnPointS", &NewMapSpawner::land5SpawnPointS)
      .Field("land5SpawnPoint", &NewMapSpawner::land5SpawnPoint)
      .Method("RespawnGemStore", &NewMapSpawner::RespawnGemStore)
      .Method("RespawnLand1", &NewMapSpawner::RespawnLand1)
      .Method("RespawnLand2", &NewMapSpawner::RespawnLand2)
      .Method("RespawnLand3", &NewMapSpawner::RespawnLand3)
      .Method("RespawnLand4", &NewMapSpawner::RespawnLand4)
      .Method("RespawnLand5", &NewMapSpawner::RespawnLand5);
}

// Each slot points into this component, so changes made through it land in the fields here.
// victimCount is copied on every call, so a new value counts from the next check; at 2, a land is
// cleared with two or fewer members left.
bool NewMapSpawner::SlotOf(int type, CrimeSceneSlot& out) {
  switch (type) {
    case 0:
      // The jewel store's one victim, whatever victimCount says.
      out = {&currentJewelStore, &jewelStoreGuys, &jeweleryStoreSpawnPointS,
             &jeweleryStoreSpawnPoint, 1};
      return true;
    case 1:
      // The values are matched by position to CrimeSceneSlot's members: current group, template,
      // spawn point object, stored position, threshold. Each land must name its own four fields,
      // or two lands would replace each other's group.
      out = {&currentLand1, &land1Guys, &land1SpawnPointS, &land1SpawnPoint, victimCount};
      return true;
    case 2:
      out = {&currentLand2, &land2Guys, &land2SpawnPointS, &land2SpawnPoint, victimCount};
      return true;
    case 3:
      out = {&currentLand3, &land3Guys, &land3SpawnPointS, &land3SpawnPoint, victimCount};
      return true;
    case 4:
      out = {&currentLand4, &land4Guys, &land4SpawnPointS, &land4SpawnPoint, victimCount};
      return true;
    case 5:
      out = {&currentLand5, &land5Guys, &land5SpawnPointS, &land5SpawnPoint, victimCount};
      return true;
    // out is left unset here, so callers must test the result before reading it.
    default:
      return false;
  }
}

// Replace spawns without rotation, so the turn has to be applied again to every fresh group of
// this land.
void NewMapSpawner::Spawned(int type, SceneObject& group) {
  if (type == kTurnedLand) group.SetEulerAngles(kTurnedLandAngles);
}

// Like the land versions below, this replaces the group even if it is not cleared, and whatever
// respawnerType says. The position comes from the scene's stored field, which
// CrimeSceneRespawner::OnCreate fills only for the owned type.
void NewMapSpawner::RespawnGemStore() {
  RespawnType(0);
}

void NewMapSpawner::RespawnLand1() {
  RespawnType(1);
}

void NewMapSpawner::RespawnLand2() {
  RespawnType(2);
}

void NewMapSpawner::RespawnLand3() {
  RespawnType(3);
}

void NewMapSpawner::RespawnLand4() {
  RespawnType(4);
}

// Type 5 is the last one SlotOf knows; a further land needs a case there as well as a method here.
void NewMapSpawner::RespawnLand5() {
  RespawnType(5);
}

}  // namespace pt
