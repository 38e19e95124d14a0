#pragma once
// A person's running animation follows his walking speed once he is no longer a waiting
// criminal; the bonus criminal's arrest fires "arrested".

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "game/criminals/EnemyMovement.h"

namespace pt {

class EnemyAnimatorHandler : public Component {
  PT_COMPONENT(EnemyAnimatorHandler)
 public:
  Ref<EnemyMovement> enemyMovement;
  Ref<AnimationController> criminalAnimator;  // on the model, the person's first child
  bool isMoving = true;
  bool isCriminal = false;

  void BonusCrimibalArrested();
  static void Reflect(TypeBuilder<EnemyAnimatorHandler>& t);

 protected:
  void OnCreate() override;
  void OnTick() override;
};

}  // namespace pt
