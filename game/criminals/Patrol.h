#pragma once
// An innocent suspect's patrol: a closed loop through the waypoints of the route tagged "Path"
// followed by pathCode.

#include <vector>

#include "engine/core/Component.h"
#include "engine/navigation/NavAgent.h"

namespace pt {

class Patrol : public Component {
  PT_COMPONENT(Patrol)
 public:
  int pathCode = 0;
  std::vector<Ref<SceneObject>> points;
  int destPoint = 0;
  Ref<NavAgent> agent;

  // Stops or resumes walking; braking comes on while stopped.
  void SetIsPatrolling(bool v);
  bool IsPatrolling() const { return isPatrolling; }
  static void Reflect(TypeBuilder<Patrol>& t);
  static constexpr float kSpeed = 2;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnTick() override;

 private:
  bool isPatrolling = true;
};

}  // namespace pt
