#include "game/world/VictimAnimatorHandler.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"

namespace pt {

void VictimAnimatorHandler::Reflect(TypeBuilder<VictimAnimatorHandler>& t) {
  t.Field("totalVictimCount", &VictimAnimatorHandler::totalVictimCount)
      .Field("beatenGuy", &VictimAnimatorHandler::beatenGuy)
      .Field("beatingGuy", &VictimAnimatorHandler::beatingGuy)
      .Field("distance", &VictimAnimatorHandler::distance)
      .Field("id", &VictimAnimatorHandler::id)
      .Field("isCelebrating", &VictimAnimatorHandler::isCelebrating)
      .Field("animator", &VictimAnimatorHandler::animator)
      .Field("parent", &VictimAnimatorHandler::parent)
      .Field("victimParticleEffect", &VictimAnimatorHandler::victimParticleEffect);
}

AnimationController* VictimAnimatorHandler::OwnAnimator(SceneObject& victim) {
  // The controller sits on the victim's model, its first child, like a person's.
  AnimationController* own = victim.GetComponent<AnimationController>();
  if (!own && victim.ChildCount() > 0) own = victim.Child(0)->GetComponent<AnimationController>();
  return own;
}

void VictimAnimatorHandler::OnCreate() {
  animator = Ref<AnimationController>(OwnAnimator(Object()));
  parent = Ref<SceneObject>(Object().Parent());
  victimParticleEffect = Ref<VictimSuccesVFXTrigger>(GetComponent<VictimSuccesVFXTrigger>());
}

void VictimAnimatorHandler::OnTick() {
  if (isCelebrating) return;
  if (beatenGuy) {
    // An attacker destroyed before he was taken away frees nobody.
    if (beatingGuy && Distance(Object().Position(), beatingGuy->Position()) > distance) Celebrate();
  } else if (parent && parent->ChildCount() < totalVictimCount + 1) {
    Celebrate();
  }
}

void VictimAnimatorHandler::Celebrate() {
  isCelebrating = true;
  if (animator) animator->SetTrigger(kCelebrateTrigger);
  if (victimParticleEffect) victimParticleEffect->PlayParticleEffects(id);
}

}  // namespace pt
