#pragma once
// The hireling's running animation follows his agent's speed; his arrests fire "ArrestAttack".

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/navigation/NavAgent.h"

namespace pt {

class HirelingAnimatorController : public Component {
  PT_COMPONENT(HirelingAnimatorController)
 public:
  Ref<NavAgent> navMesh;
  Ref<AnimationController> animator;  // on the model, the hireling's first child
  bool isMoving = false;

  void ArrestAnim();
  static void Reflect(TypeBuilder<HirelingAnimatorController>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;

 private:
  float Speed() const;  // of his agent, m/s
};

}  // namespace pt
