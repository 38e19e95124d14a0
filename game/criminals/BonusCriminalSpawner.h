#pragma once
// Brings a new bonus criminal spawnCooldownDuration seconds after the last one is gone (30 s
// after the first loss in a scene).

#include "engine/core/Component.h"

namespace pt {

class BonusCriminalSpawner : public Component {
  PT_COMPONENT(BonusCriminalSpawner)
 public:
  Ref<SceneObject> spawnPoint;
  Template bonusCriminal;
  float spawnCooldownDuration = 30;
  float counter = 30;
  bool hasSpawned = true;

  static void Reflect(TypeBuilder<BonusCriminalSpawner>& t);

 protected:
  void OnTick() override;
};

}  // namespace pt
