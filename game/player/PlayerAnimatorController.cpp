/*
 * Passes the movement direction computed by PlayerController to the model's animations. References
 * are gathered on creation, the starting state is taken on start, and each tick hands the current
 * direction length to FollowRunning.
 */
#include "game/player/PlayerAnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "game/animators/RunningAnimation.h"

namespace pt {

void PlayerAnimatorController::Reflect(TypeBuilder<PlayerAnimatorController>& t) {
  t.Field("playerController", &PlayerAnimatorController::playerController)
      .Field("playerAnimator", &PlayerAnimatorController::playerAnimator)
      .Field("isMoving", &PlayerAnimatorController::isMoving)
      .Method("ArrestAnim", &PlayerAnimatorController::ArrestAnim);
}

void PlayerAnimatorController::OnCreate() {
  playerController = Ref<PlayerController>(GetComponent<PlayerController>());
  // The animator is looked up on the first child alone, so the model must stay first in the
  // hierarchy.
  SceneObject* model = Object().Child(0);
  playerAnimator =
      Ref<AnimationController>(model ? model->GetComponent<AnimationController>() : nullptr);
}

void PlayerAnimatorController::OnStart() {
  // MovementStep leaves direction at length 0 or about 1, so 0.1 simply separates rest from
  // movement.
  isMoving = playerController && playerController->direction.Length() >= 0.1f;
}

void PlayerAnimatorController::OnTick() {
  if (!playerController) return;
  FollowRunning(playerController->direction.Length(), isMoving, playerAnimator.Get());
}

void PlayerAnimatorController::ArrestAnim() {
  if (playerAnimator) playerAnimator->SetTrigger("ArrestAttack");
}

}  // namespace pt
