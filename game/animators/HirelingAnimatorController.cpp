/*
 * Feeds the agent's speed to the shared running rule and fires a trigger for arrests. Creation
 * resolves the agent on this object and the animation controller on its first child; start seeds
 * isMoving from the current speed, and the tick compares against it from then on.
 */
#include "game/animators/HirelingAnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "game/animators/RunningAnimation.h"

namespace pt {

void HirelingAnimatorController::Reflect(TypeBuilder<HirelingAnimatorController>& t) {
  t.Field("navMesh", &HirelingAnimatorController::navMesh)
      .Field("animator", &HirelingAnimatorController::animator)
      .Field("isMoving", &HirelingAnimatorController::isMoving)
      .Method("ArrestAnim", &HirelingAnimatorController::ArrestAnim);
}

void HirelingAnimatorController::OnCreate() {
  navMesh = Ref<NavAgent>(GetComponent<NavAgent>());
  SceneObject* model = Object().Child(0);
  animator = Ref<AnimationController>(model ? model->GetComponent<AnimationController>() : nullptr);
}

void HirelingAnimatorController::OnStart() {
  // Taken as he is, without telling the controller: the first change is what it hears.
  isMoving = Speed() >= kRunningThreshold;
}

// Without an agent the speed is zero, which reads as standing still.
float HirelingAnimatorController::Speed() const {
  return navMesh ? navMesh->Velocity().Length() : 0;
}

void HirelingAnimatorController::OnTick() {
  FollowRunning(Speed(), isMoving, animator.Get());
}

void HirelingAnimatorController::ArrestAnim() {
  if (animator) animator->SetTrigger("ArrestAttack");
}

}  // namespace pt
