#pragma once
// One crime scene of the first map kept populated: its group (a copy of the scene's template,
// whose children are its criminals and victims) is spawned at creation, and once no more than
// its victims are left the whole group is replaced respawnTimer seconds later. The scene owned
// is chosen by respawnerType: 0 jewel store, 1 street 1, 2 car theft, 3 bank heist.

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/input/InputAction.h"
#include "game/world/CrimeSceneSlot.h"

namespace pt {

class Spawner : public Component {
  PT_COMPONENT(Spawner)
 public:
  int respawnerType = 0;    // 0-gemstore 1-street 1 2-Car Theft 3-bank heist; others do nothing
  float respawnTimer = 15;  // seconds between noticing a cleared scene and refilling it
  InputAction respawnKey;   // development key: refill now if cleared
  Ref<SceneObject> currentJewelStore, currentStreet1Guys, currentCarTheft, currentBankHeister;
  Template jewelStoreGuys, street1Guys, carTheftGuys, bankHeisterGuys;
  Ref<SceneObject> jeweleryStoreSpawnPointS, street1SpawnPointS, carTheftSpawnPointS,
      bankHeistSpawnPointS;

  // Spawns the owned scene at once (creation).
  void RespawnInitial();
  // The per-frame cleared check; starts the respawn sequence.
  void RespawnWhenNeeded();
  // The development key: refills the owned scene at once if it is cleared.
  void Respawn();
  // Replace one scene's group: the old group goes with whoever is still in it.
  void RespawnGemStore();
  void RespawnStreet1();
  void RespawnCarThefts();
  void RespawnBankHeist();

  bool RespawnInProgress() const { return respawnInProgress; }
  static void Reflect(TypeBuilder<Spawner>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnTick() override;

 private:
  // The fields of the scene of a respawner type; false for a type outside 0 to 3.
  bool SlotOf(int type, CrimeSceneSlot& out);
  bool IsCleared();
  void RespawnType(int type);
  Sequence RespawnSequence();

  Vec3 jeweleryStoreSpawnPoint, street1SpawnPoint, carTheftSpawnPoint, bankHeistSpawnPoint;
  bool respawnInProgress = false;
};

}  // namespace pt
