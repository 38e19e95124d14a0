#pragma once
// One crime scene of the second map kept populated, as Spawner does on the first: the jewel
// store (respawnerType 0) or one of five lands (1 to 5). A land is cleared at victimCount
// members or fewer; the jewel store at one for the per-frame check, at victimCount for the
// development key. Every copy of land 3's group faces world (0, -90, 0).

#include "game/world/CrimeSceneRespawner.h"

namespace pt {

class NewMapSpawner : public CrimeSceneRespawner {
  PT_COMPONENT_OF(NewMapSpawner, CrimeSceneRespawner)
 public:
  int victimCount = 0;  // members of a land's group that never leave it

  Ref<SceneObject> currentJewelStore;
  Template jewelStoreGuys;
  Ref<SceneObject> jeweleryStoreSpawnPointS;
  // Land 1 ... Land 5
  Ref<SceneObject> currentLand1, currentLand2, currentLand3, currentLand4, currentLand5;
  Template land1Guys, land2Guys, land3Guys, land4Guys, land5Guys;
  Ref<SceneObject> land1SpawnPointS, land2SpawnPointS, land3SpawnPointS, land4SpawnPointS,
      land5SpawnPointS;

  // Replace one scene's group: the old group goes with whoever is still in it.
  void RespawnGemStore();
  void RespawnLand1();
  void RespawnLand2();
  void RespawnLand3();
  void RespawnLand4();
  void RespawnLand5();

  static void Reflect(TypeBuilder<NewMapSpawner>& t);
  static constexpr int kTurnedLand = 3;
  static constexpr Vec3 kTurnedLandAngles{0, -90, 0};

 protected:
  // The fields of the scene of a respawner type with its per-frame threshold; false for a type
  // outside 0 to 5.
  bool SlotOf(int type, CrimeSceneSlot& out) override;
  // The development key's threshold: victimCount, the jewel store's too.
  int KeyThreshold(const CrimeSceneSlot&) const override { return victimCount; }
  // Land 3's copies face kTurnedLandAngles.
  void Spawned(int type, SceneObject& group) override;

 private:
  Vec3 jeweleryStoreSpawnPoint, land1SpawnPoint, land2SpawnPoint, land3SpawnPoint, land4SpawnPoint,
      land5SpawnPoint;
};

}  // namespace pt
