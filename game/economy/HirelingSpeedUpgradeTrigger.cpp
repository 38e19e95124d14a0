/*
 * Turns time on a pad into hireling speed: the step that fills the bar goes to SpotHold::BuyNow,
 * which hands the old level to the callback here, then stores the new one and takes the price.
 */
#include "game/economy/HirelingSpeedUpgradeTrigger.h"

#include <nlohmann/json.hpp>

#include "game/economy/SpotHold.h"

namespace pt {

void HirelingSpeedUpgradeTrigger::Reflect(TypeBuilder<HirelingSpeedUpgradeTrigger>& t) {
  SpotHold::ReflectHold(t);
  t.Field("hirelingMovement", &HirelingSpeedUpgradeTrigger::hirelingMovement);
  SpotHold::ReflectCooldown(t);
}

void HirelingSpeedUpgradeTrigger::OnCreate() {
  SpotHold::Create(*this);
  hirelingMovement = Ref<HirelingMovement>(GetScene()->FindFirst<HirelingMovement>());
}

void HirelingSpeedUpgradeTrigger::OnTriggerStep(Collider& other) {
  // Hired after this spot was made, he is looked for again.
  HirelingMovement* hireling = SpotHold::FindHireling(*this);
  if (!hireling || !SpotHold::Held(*this, other)) return;
  // With 2 stored he is set to 3, the same number the store gets right after.
  SpotHold::BuyNow(*this, [hireling](int level) { hireling->SetSpeedUpgrade(level + 1); });
}

void HirelingSpeedUpgradeTrigger::OnTriggerExit(Collider& other) {
  SpotHold::Exit(*this, other);
}

}  // namespace pt
