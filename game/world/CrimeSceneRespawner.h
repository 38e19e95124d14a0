#pragma once
// What both maps' respawners do with the crime scene they own: spawn its group at creation,
// notice each frame when no more than the group's victims are left, and replace the whole group
// respawnTimer seconds later; the development key refills it at once. Each map's respawner says
// which scenes there are (respawnerType picks one) and when each counts as cleared.

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/input/InputAction.h"
#include "game/world/CrimeSceneSlot.h"

namespace pt {

class CrimeSceneRespawner : public Component {
  PT_COMPONENT(CrimeSceneRespawner)

 public:
  int respawnerType = 0;    // the scene owned; a type the map does not know does nothing
  float respawnTimer = 15;  // seconds between noticing a cleared scene and refilling it
  InputAction respawnKey;   // development key: refill now if cleared

  // Spawns the owned scene at once (creation).
  void RespawnInitial();
  // The per-frame cleared check; starts the respawn sequence.
  void RespawnWhenNeeded();
  // The development key: refills the owned scene at once if it is cleared for the key.
  void Respawn();
  bool RespawnInProgress() const { return respawnInProgress; }

  static void Reflect(TypeBuilder<CrimeSceneRespawner>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnTick() override;

  // The fields of the scene of a respawner type, with the member count at which the per-frame
  // check finds it cleared; false for a type the map does not know.
  virtual bool SlotOf(int type, CrimeSceneSlot& out);
  // The member count at which the development key finds the scene cleared.
  virtual int KeyThreshold(const CrimeSceneSlot& slot) const { return slot.threshold; }
  // Called with each fresh group right after it is spawned.
  virtual void Spawned(int /*type*/, SceneObject& /*group*/) {}
  // Replaces the group of a scene: the old group goes with whoever is still in it.
  void RespawnType(int type);

 private:
  Sequence RespawnSequence();

  bool respawnInProgress = false;
};

}  // namespace pt
