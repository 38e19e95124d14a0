#pragma once
// The bonus criminal's fast roam along the route tagged "PathBonus"; losing him wakes the
// spawner.

#include <vector>

#include "engine/core/Component.h"
#include "engine/navigation/NavAgent.h"

namespace pt {

class BonusCriminalPatrol : public Component {
  PT_COMPONENT(BonusCriminalPatrol)
 public:
  int pathCode = 0;  // not read: the route is fixed
  std::vector<Ref<SceneObject>> points;
  int destPoint = 0;
  Ref<NavAgent> agent;

  void SetIsPatrolling(bool v);
  static void Reflect(TypeBuilder<BonusCriminalPatrol>& t);
  static constexpr float kSpeed = 5;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnTick() override;
  void OnDisable() override;

 private:
  bool isPatrolling = true;
};

// Brings a new bonus criminal spawnCooldownDuration seconds after the last one is gone (30 s
// after the first loss in a scene).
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
