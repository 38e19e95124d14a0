/*
 * Runs a pad that sells a hire: each physics step inside it goes through SpotHold::Held, and the
 * step that fills the bar buys through SpotHold::BuyNow and then shows the result. What is visible
 * at an enable follows the level in the store, not a flag kept here. OnCreate has to come first,
 * since Held refuses without the balance owner found there.
 */
#include "game/economy/HireTrigger.h"

#include <nlohmann/json.hpp>

#include "game/economy/SpotHold.h"

namespace pt {

void HireTrigger::Reflect(TypeBuilder<HireTrigger>& t) {
  SpotHold::ReflectHold(t);
  // BuyLevel ends the cooldown by the name kCooldownCall, so without that method entry
  // isCooldownOn would stay set and the bar would not fill again.
  t.Field("hireling", &HireTrigger::hireling)
      .Field("deactiveObjectAfterPurchase", &HireTrigger::deactiveObjectAfterPurchase)
      .Field("activateObjectAfterPurchase", &HireTrigger::activateObjectAfterPurchase)
      .Field("activateObjectAfterPurchase2", &HireTrigger::activateObjectAfterPurchase2)
      .Field("isCooldownOn", &HireTrigger::isCooldownOn)
      .Method("HandleOnOffStates", &HireTrigger::HandleOnOffStates)
      .Method(SpotHold::kCooldownCall, &HireTrigger::CooldownFinish);
}

void HireTrigger::OnCreate() {
  SpotHold::Create(*this);
}

void HireTrigger::OnEnable() {
  HandleOnOffStates();
}

void HireTrigger::ShowAfterHire() {
  if (hireling) hireling->SetActive(true);
  if (activateObjectAfterPurchase) activateObjectAfterPurchase->SetActive(true);
  if (activateObjectAfterPurchase2) activateObjectAfterPurchase2->SetActive(true);
  if (deactiveObjectAfterPurchase) deactiveObjectAfterPurchase->SetActive(false);
}

void HireTrigger::HandleOnOffStates() {
  if (SpotHold::Level(*this, purchasableID) >= 1) {
    ShowAfterHire();
    return;
  }
  if (activateObjectAfterPurchase) activateObjectAfterPurchase->SetActive(false);
  if (activateObjectAfterPurchase2) activateObjectAfterPurchase2->SetActive(false);
  if (hireling) hireling->SetActive(false);
}

void HireTrigger::OnTriggerStep(Collider& other) {
  if (!SpotHold::Held(*this, other)) return;
  SpotHold::BuyNow(*this, [this](int) {
    if (hireling) hireling->SetActive(true);
  });
  // BuyNow has stored the level by now, so a later enable reaches the same state through
  // HandleOnOffStates.
  ShowAfterHire();
}

void HireTrigger::OnTriggerExit(Collider& other) {
  SpotHold::Exit(*this, other);
}

}  // namespace pt
