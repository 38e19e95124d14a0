/*
 * Counts down while hasSpawned is false, then spawns one criminal and goes idle until
 * BonusCriminalPatrol clears the flag on being disabled.
 */
#include "game/criminals/BonusCriminalSpawner.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

void BonusCriminalSpawner::Reflect(TypeBuilder<BonusCriminalSpawner>& t) {
  t.Field("spawnPoint", &BonusCriminalSpawner::spawnPoint)
      .Field("bonusCriminal", &BonusCriminalSpawner::bonusCriminal)
      .Field("spawnCooldownDuration", &BonusCriminalSpawner::spawnCooldownDuration)
      .Field("counter", &BonusCriminalSpawner::counter)
      .Field("hasSpawned", &BonusCriminalSpawner::hasSpawned);
}

void BonusCriminalSpawner::OnTick() {
  if (hasSpawned) return;
  counter -= GetTime().delta;
  if (counter > 0) return;
  hasSpawned = true;
  // Without a spawn point he appears at the spawner's own position.
  Vec3 at = spawnPoint ? spawnPoint->Position() : Object().Position();
  GetScene()->Spawn(bonusCriminal, at, Quat::Identity());
  // Refilled now, because the countdown stands still while hasSpawned is true; the next wait then
  // starts at full length.
  counter = spawnCooldownDuration;
}

}  // namespace pt
