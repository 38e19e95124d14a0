/*
 * Looks up the officer's line and the first child's animation controller on creation and freezes
 * the figure. After that the tick drives only the cue, while the playback speed changes through
 * SetAnimatorSpeed.
 */
#include "game/justice/JudgeAnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "game/criminals/EnemyMovement.h"

namespace pt {

void JudgeAnimatorController::Reflect(TypeBuilder<JudgeAnimatorController>& t) {
  t.Field("animator", &JudgeAnimatorController::animator)
      .Field("criminalList", &JudgeAnimatorController::criminalList)
      .Field("goToLineAnimation", &JudgeAnimatorController::goToLineAnimation)
      .Property("AnimatorSpeed", &JudgeAnimatorController::AnimatorSpeed,
                &JudgeAnimatorController::SetAnimatorSpeed);
}

void JudgeAnimatorController::OnCreate() {
  // If no line is found, the tick returns early and the cue stays as it was.
  criminalList = Ref<SceneObject>(GetScene()->FindWithTag(EnemyMovement::kOfficerLineTag));
  SceneObject* figure = Object().ChildCount() > 0 ? Object().Child(0) : nullptr;
  animator =
      Ref<AnimationController>(figure ? figure->GetComponent<AnimationController>() : nullptr);
  SetAnimatorSpeed(0);
}

// Without an animator the speed is dropped, and AnimatorSpeed goes on returning 0.
void JudgeAnimatorController::SetAnimatorSpeed(float speed) {
  if (animator) animator->SetSpeed(speed);
}

void JudgeAnimatorController::OnTick() {
  if (!criminalList || !goToLineAnimation) return;
  // Only the officer's own line shows the cue, not what hirelings bring.
  bool inTow = criminalList->ChildCount() > 0;
  // Comparing with the current state limits SetActive to changes; under an inactive parent the cue
  // never counts as shown, so the call repeats while someone is in tow.
  bool shown = goToLineAnimation->ActiveInHierarchy();
  if (inTow && !shown) {
    goToLineAnimation->SetActive(true);
  } else if (!inTow && shown) {
    goToLineAnimation->SetActive(false);
  }
}

}  // namespace pt
