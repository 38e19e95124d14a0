/*
 * Checks each frame whether its victim has been freed, and celebrates once. OnCreate looks up the
 * animator, group and effect; OnTick then tests the one condition that beatenGuy selects, until
 * Celebrate sets isCelebrating and so ends the checks.
 */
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

void VictimAnimatorHandler::OnCreate() {
  // The controller sits on the victim's model, its first child, like a person's.
  AnimationController* own = GetComponent<AnimationController>();
  if (!own && Object().ChildCount() > 0)
    own = Object().Child(0)->GetComponent<AnimationController>();
  animator = Ref<AnimationController>(own);
  // Taken once: a victim moved under another object later still counts the children of this group.
  parent = Ref<SceneObject>(Object().Parent());
  victimParticleEffect = Ref<VictimSuccesVFXTrigger>(GetComponent<VictimSuccesVFXTrigger>());
}

void VictimAnimatorHandler::OnTick() {
  if (isCelebrating) return;
  if (beatenGuy) {
    // An attacker destroyed before he was taken away frees nobody.
    if (beatingGuy && Distance(Object().Position(), beatingGuy->Position()) > distance) Celebrate();
  } else if (parent && parent->ChildCount() < totalVictimCount + 1) {
    // The victims are children too, so the group is free at totalVictimCount children or fewer:
    // with 2 victims, 3 children still wait and 2 cheer.
    Celebrate();
  }
}

void VictimAnimatorHandler::Celebrate() {
  isCelebrating = true;
  if (animator) animator->SetTrigger(kCelebrateTrigger);
  if (victimParticleEffect) victimParticleEffect->PlayParticleEffects(id);
}

}  // namespace pt
