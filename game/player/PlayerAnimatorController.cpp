#include "game/player/PlayerAnimatorController.h"

#include "engine/core/SceneObject.h"

namespace pt {

void PlayerAnimatorController::Reflect(TypeBuilder<PlayerAnimatorController>& t) {
  t.Field("playerController", &PlayerAnimatorController::playerController)
      .Field("playerAnimator", &PlayerAnimatorController::playerAnimator)
      .Field("isMoving", &PlayerAnimatorController::isMoving)
      .Method("ArrestAnim", &PlayerAnimatorController::ArrestAnim);
}

void PlayerAnimatorController::OnCreate() {
  playerController = Ref<PlayerController>(GetComponent<PlayerController>());
  SceneObject* model = Object().Child(0);
  playerAnimator =
      Ref<AnimationController>(model ? model->GetComponent<AnimationController>() : nullptr);
}

void PlayerAnimatorController::OnStart() {
  isMoving = playerController && playerController->direction.Length() >= 0.1f;
}

void PlayerAnimatorController::OnTick() {
  if (!playerController) return;
  float moving = playerController->direction.Length();
  if (isMoving && moving < 0.1f) {
    isMoving = false;
    if (playerAnimator) playerAnimator->SetBool("isRunning", false);
  } else if (!isMoving && moving >= 0.1f) {
    isMoving = true;
    if (playerAnimator) playerAnimator->SetBool("isRunning", true);
  }
}

void PlayerAnimatorController::ArrestAnim() {
  if (playerAnimator) playerAnimator->SetTrigger("ArrestAttack");
}

}  // namespace pt
