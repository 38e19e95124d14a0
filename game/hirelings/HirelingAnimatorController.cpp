/*
 * Feeds the agent's current speed to FollowRunning each tick, together with the isMoving flag and
 * the model's animator, and fires the arrest trigger on request.
 */
#include "game/hirelings/HirelingAnimatorController.h"

#include "engine/core/SceneObject.h"
#include "game/game_state/RunningAnimation.h"

namespace pt {

void HirelingAnimatorController::Reflect(TypeBuilder<HirelingAnimatorController>& t) {
  t.Field("navMesh", &HirelingAnimatorController::navMesh)
      .Field("animator", &HirelingAnimatorController::animator)
      .Field("isMoving", &HirelingAnimatorController::isMoving)
      .Method("ArrestAnim", &HirelingAnimatorController::ArrestAnim);
}

void HirelingAnimatorController::OnCreate() {
  navMesh = Ref<NavAgent>(GetComponent<NavAgent>());
  // The animator is looked for on the first child only, so the model must stay child 0.
  SceneObject* model = Object().Child(0);
  animator = Ref<AnimationController>(model ? model->GetComponent<AnimationController>() : nullptr);
}

void HirelingAnimatorController::OnTick() {
  // Without an agent the speed counts as 0.
  FollowRunning(navMesh ? navMesh->Velocity().Length() : 0, isMoving, animator.Get());
}

void HirelingAnimatorController::ArrestAnim() {
  if (animator) animator->SetTrigger("ArrestAttack");
}

}  // namespace pt
