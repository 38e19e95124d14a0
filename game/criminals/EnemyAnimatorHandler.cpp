/*
 * Passes the agent's speed from EnemyMovement to the running animation every tick and fires the
 * arrest trigger when asked. Guilt is copied from EmojiHandler once, at creation, so a later
 * change there does not reach this component.
 */
#include "game/criminals/EnemyAnimatorHandler.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "game/animators/RunningAnimation.h"
#include "game/criminals/EmojiHandler.h"

namespace pt {

void EnemyAnimatorHandler::Reflect(TypeBuilder<EnemyAnimatorHandler>& t) {
  t.Field("enemyMovement", &EnemyAnimatorHandler::enemyMovement)
      .Field("criminalAnimator", &EnemyAnimatorHandler::criminalAnimator)
      .Field("isMoving", &EnemyAnimatorHandler::isMoving)
      .Field("isCriminal", &EnemyAnimatorHandler::isCriminal)
      .Method("BonusCrimibalArrested", &EnemyAnimatorHandler::BonusCrimibalArrested);
}

void EnemyAnimatorHandler::OnCreate() {
  enemyMovement = Ref<EnemyMovement>(GetComponent<EnemyMovement>());
  SceneObject* model = Object().Child(0);
  criminalAnimator =
      Ref<AnimationController>(model ? model->GetComponent<AnimationController>() : nullptr);
  if (auto* emoji = GetComponent<EmojiHandler>()) isCriminal = emoji->isCriminal;
}

void EnemyAnimatorHandler::OnTick() {
  // Without a movement component there is no speed to follow, and the animation is left alone.
  if (!enemyMovement) return;
  // A waiting criminal keeps the animation his template gave him.
  if (enemyMovement->IsDefault() && isCriminal) return;
  // Reached by innocents from the start, as they patrol before any arrest, and by criminals once
  // FindTargetAndFollow has cleared IsDefault.
  FollowRunning(enemyMovement->CriminalSpeed(), isMoving, criminalAnimator.Get());
}

void EnemyAnimatorHandler::BonusCrimibalArrested() {
  if (criminalAnimator) criminalAnimator->SetTrigger("arrested");
}

}  // namespace pt
