/*
 * Sells hireling capacity from a pad: each step finds the hireling, lets SpotHold::Held fill the
 * bar, and on the full bar raises his limit while BuyNow stores the level and takes the price.
 */
#include "game/economy/HirelingCapacityUpgradeTrigger.h"

#include <nlohmann/json.hpp>

#include "game/economy/SpotHold.h"

namespace pt {

void HirelingCapacityUpgradeTrigger::Reflect(TypeBuilder<HirelingCapacityUpgradeTrigger>& t) {
  SpotHold::ReflectHold(t);
  t.Field("hirelingMovement", &HirelingCapacityUpgradeTrigger::hirelingMovement);
  SpotHold::ReflectCooldown(t);
}

void HirelingCapacityUpgradeTrigger::OnCreate() {
  SpotHold::Create(*this);
  hirelingMovement = Ref<HirelingMovement>(GetScene()->FindFirst<HirelingMovement>());
}

void HirelingCapacityUpgradeTrigger::OnTriggerStep(Collider& other) {
  // Hired after this spot was made, he is looked for again.
  HirelingMovement* hireling = SpotHold::FindHireling(*this);
  if (!hireling || !SpotHold::Held(*this, other)) return;
  // level is the one stored before this purchase: from 0 he carries 2 and 1 is stored, which keeps
  // his capacity at stored level + 1.
  SpotHold::BuyNow(*this, [hireling](int level) { hireling->criminalCapacity = level + 2; });
}

void HirelingCapacityUpgradeTrigger::OnTriggerExit(Collider& other) {
  SpotHold::Exit(*this, other);
}

}  // namespace pt
