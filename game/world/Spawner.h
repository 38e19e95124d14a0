#pragma once
// One crime scene of the first map kept populated: its group (a copy of the scene's template,
// whose children are its criminals and victims) is spawned at creation, and once no more than
// its victims are left the whole group is replaced respawnTimer seconds later. The scene owned
// is chosen by respawnerType: 0 jewel store, 1 street 1, 2 car theft, 3 bank heist.

#include "game/world/CrimeSceneRespawner.h"

namespace pt {

class Spawner : public CrimeSceneRespawner {
  PT_COMPONENT_OF(Spawner, CrimeSceneRespawner)
 public:
  Ref<SceneObject> currentJewelStore, currentStreet1Guys, currentCarTheft, currentBankHeister;
  Template jewelStoreGuys, street1Guys, carTheftGuys, bankHeisterGuys;
  Ref<SceneObject> jeweleryStoreSpawnPointS, street1SpawnPointS, carTheftSpawnPointS,
      bankHeistSpawnPointS;

  // Replace one scene's group: the old group goes with whoever is still in it.
  void RespawnGemStore();
  void RespawnStreet1();
  void RespawnCarThefts();
  void RespawnBankHeist();

  static void Reflect(TypeBuilder<Spawner>& t);

 protected:
  // The fields of the scene of a respawner type; false for a type outside 0 to 3.
  bool SlotOf(int type, CrimeSceneSlot& out) override;

 private:
  Vec3 jeweleryStoreSpawnPoint, street1SpawnPoint, carTheftSpawnPoint, bankHeistSpawnPoint;
};

}  // namespace pt
