#pragma once
// Drives the officer model's run and arrest animations from the movement.

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "game/player/PlayerController.h"

namespace pt {

class PlayerAnimatorController : public Component {
  PT_COMPONENT(PlayerAnimatorController)
 public:
  Ref<PlayerController> playerController;
  Ref<AnimationController> playerAnimator;  // on the model, the officer's first child
  bool isMoving = false;

  // The officer completed an arrest.
  void ArrestAnim();
  static void Reflect(TypeBuilder<PlayerAnimatorController>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;
};

}  // namespace pt
