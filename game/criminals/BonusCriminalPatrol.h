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

}  // namespace pt
