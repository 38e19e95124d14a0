/*
 * Opens and closes the shop panel by easing its scale. The trigger events and the shop's exit
 * button only change isItOn; OnTick reads it and does the growing, shrinking and activating, so
 * the panel can turn round midway without a jump.
 */
#include "game/economy/ShopUIActivater.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/economy/ShopButtonsHandler.h"

namespace pt {

void ShopUIActivater::Reflect(TypeBuilder<ShopUIActivater>& t) {
  t.Field("shopUI", &ShopUIActivater::shopUI)
      .Field("isItOn", &ShopUIActivater::isItOn)
      .Field("originalShopUIScale", &ShopUIActivater::originalShopUIScale);
}

void ShopUIActivater::OnCreate() {
  if (shopUI) originalShopUIScale = shopUI->LocalScale();
}

void ShopUIActivater::OnTick() {
  if (!shopUI) return;
  // The clamp keeps a long frame from overshooting: a delta of 0.02 s covers 0.14 of the remaining
  // way, while 0.2 s would give 1.4 and is held to 1.
  float k = std::clamp(kGrowRate * GetTime().delta, 0.0f, 1.0f);
  Vec3 scale = shopUI->LocalScale();
  if (isItOn) {
    if (!shopUI->ActiveSelf()) {
      shopUI->SetActive(true);
      if (auto* buttons = GetScene()->FindFirst<ShopButtonsHandler>()) buttons->RefreshUI();
    }
    shopUI->SetLocalScale(scale + (originalShopUIScale - scale) * k);
  } else {
    // Shrinking by a fraction below 1 gets close to zero without reaching it, so the panel closes
    // at a threshold.
    if (scale.x <= kClosedScale && shopUI->ActiveSelf()) shopUI->SetActive(false);
    shopUI->SetLocalScale(scale - scale * k);
  }
}

void ShopUIActivater::OnTriggerEnter(Collider& other) {
  if (other.Object().CompareTag("Player")) isItOn = true;
}

void ShopUIActivater::OnTriggerExit(Collider& other) {
  if (other.Object().CompareTag("Player")) isItOn = false;
}

}  // namespace pt
