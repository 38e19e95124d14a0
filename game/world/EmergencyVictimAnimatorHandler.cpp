/*
 * Stores the victim's group at creation, then compares each enemy's parent with it on every tick;
 * the first tick without a match sets isCelebrating, which ends the checks, and starts the
 * animation and the effects.
 */
#include "game/world/EmergencyVictimAnimatorHandler.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "game/world/VictimAnimatorHandler.h"

namespace pt {

void EmergencyVictimAnimatorHandler::Reflect(TypeBuilder<EmergencyVictimAnimatorHandler>& t) {
  t.Field("enemies", &EmergencyVictimAnimatorHandler::enemies)
      .Field("id", &EmergencyVictimAnimatorHandler::id)
      .Field("isCelebrating", &EmergencyVictimAnimatorHandler::isCelebrating)
      .Field("animator", &EmergencyVictimAnimatorHandler::animator)
      .Field("parent", &EmergencyVictimAnimatorHandler::parent)
      .Field("victimParticleEffect", &EmergencyVictimAnimatorHandler::victimParticleEffect);
}

void EmergencyVictimAnimatorHandler::OnCreate() {
  animator = Ref<AnimationController>(VictimAnimatorHandler::OwnAnimator(Object()));
  parent = Ref<SceneObject>(Object().Parent());
  victimParticleEffect = Ref<VictimSuccesVFXTrigger>(GetComponent<VictimSuccesVFXTrigger>());
}

// An enemy moved to another parent counts as gone although it still exists. With an empty list the
// answer is true, so such a victim celebrates on its first tick.
bool EmergencyVictimAnimatorHandler::AttackersGone() const {
  for (const Ref<SceneObject>& enemy : enemies)
    if (enemy && enemy->Parent() == parent.Get()) return false;
  return true;
}

void EmergencyVictimAnimatorHandler::OnTick() {
  if (isCelebrating || !AttackersGone()) return;
  isCelebrating = true;
  if (animator) animator->SetTrigger(VictimAnimatorHandler::kCelebrateTrigger);
  if (victimParticleEffect) victimParticleEffect->PlayParticleEffects(id);
}

}  // namespace pt
