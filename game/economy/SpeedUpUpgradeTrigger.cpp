/*
 * Sells officer speed from a pad: SpotHold::Held fills the bar step by step, and the full bar goes
 * to BuyNow, which runs the callback here, then stores the new level and takes the price.
 */
#include "game/economy/SpeedUpUpgradeTrigger.h"

#include <nlohmann/json.hpp>

#include "game/economy/SpotHold.h"

namespace pt {

void SpeedUpUpgradeTrigger::Reflect(TypeBuilder<SpeedUpUpgradeTrigger>& t) {
  SpotHold::ReflectHold(t);
  t.Field("playerController", &SpeedUpUpgradeTrigger::playerController);
  SpotHold::ReflectCooldown(t);
}

void SpeedUpUpgradeTrigger::OnCreate() {
  SpotHold::Create(*this);
  playerController = Ref<PlayerController>(GetScene()->FindFirst<PlayerController>());
}

void SpeedUpUpgradeTrigger::OnTriggerStep(Collider& other) {
  if (!SpotHold::Held(*this, other)) return;
  // The callback gets the level from before the purchase, so a stored 0 sets the officer to 1.
  SpotHold::BuyNow(*this, [this](int level) {
    if (playerController) playerController->SetSpeedUpgrade(level + 1);
  });
}

void SpeedUpUpgradeTrigger::OnTriggerExit(Collider& other) {
  SpotHold::Exit(*this, other);
}

}  // namespace pt
