#pragma once
// One crime scene of the second map kept populated, as Spawner does on the first: the jewel
// store (respawnerType 0) or one of five lands (1 to 5). A land is cleared at victimCount
// members or fewer; the jewel store at one for the per-frame check, at victimCount for the
// development key. Every copy of land 3's group faces world (0, -90, 0).

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/input/InputAction.h"
#include "game/world/CrimeSceneSlot.h"

namespace pt {

class NewMapSpawner : public Component {
  PT_COMPONENT(NewMapSpawner)
 public:
  InputAction respawnKey;   // development key: refill now if cleared
  int respawnerType = 0;    // 0 jewel store, 1 to 5 the lands; others do nothing
  float respawnTimer = 15;  // seconds between noticing a cleared scene and refilling it
  int victimCount = 0;      // members of a land's group that never leave it

  Ref<SceneObject> currentJewelStore;
  Template jewelStoreGuys;
  Ref<SceneObject> jeweleryStoreSpawnPointS;
  // Land 1 ... Land 5
  Ref<SceneObject> currentLand1, currentLand2, currentLand3, currentLand4, currentLand5;
  Template land1Guys, land2Guys, land3Guys, land4Guys, land5Guys;
  Ref<SceneObject> land1SpawnPointS, land2SpawnPointS, land3SpawnPointS, land4SpawnPointS,
      land5SpawnPointS;

  // Spawns the owned scene at once (creation).
  void RespawnInitial();
  // The per-frame cleared check; starts the respawn sequence.
  void RespawnWhenNeeded();
  // The development key: refills the owned scene at once if it holds victimCount or fewer.
  void Respawn();
  // Replace one scene's group: the old group goes with whoever is still in it.
  void RespawnGemStore();
  void RespawnLand1();
  void RespawnLand2();
  void RespawnLand3();
  void RespawnLand4();
  void RespawnLand5();

  bool RespawnInProgress() const { return respawnInProgress; }
  static void Reflect(TypeBuilder<NewMapSpawner>& t);
  static constexpr int kTurnedLand = 3;
  static constexpr Vec3 kTurnedLandAngles{0, -90, 0};

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnTick() override;

 private:
  // The fields of the scene of a respawner type with its per-frame threshold; false for a type
  // outside 0 to 5.
  bool SlotOf(int type, CrimeSceneSlot& out);
  void RespawnType(int type);
  Sequence RespawnSequence();

  Vec3 jeweleryStoreSpawnPoint, land1SpawnPoint, land2SpawnPoint, land3SpawnPoint, land4SpawnPoint,
      land5SpawnPoint;
  bool respawnInProgress = false;
};

}  // namespace pt
