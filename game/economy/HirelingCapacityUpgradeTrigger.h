#pragma once
// A hireling capacity spot: holding the full bar lets the hireling carry one more criminal at
// once. The level lives under "HirelingCapacity"; the hireling carries level + 1 whenever he is
// enabled. With no hireling in the scene the bar stays still and nothing is charged.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "game/hirelings/HirelingMovement.h"
#include "game/money/MoneyManager.h"
#include "game/state/ProgressKeys.h"

namespace pt {

class HirelingCapacityUpgradeTrigger : public Component {
  PT_COMPONENT(HirelingCapacityUpgradeTrigger)
 public:
  std::string purchasableID = ProgressKeys::kHirelingCapacity;  // fixed: the hireling reads it
  Ref<Image> loadingBar;                   // fills 0..1 while the officer holds
  int cost = 1000;                         // price of one level
  Ref<MoneyManager> moneyManager;          // found on creation
  Ref<SceneObject> grayPart;               // the bar's frame, its parent
  float waitTimer = 1.0f;                  // seconds on the pad to buy
  float currentTimer = 0;                  // seconds held so far
  Ref<HirelingMovement> hirelingMovement;  // found on creation, else at a hold
  bool isCooldownOn = false;               // two seconds after each purchase

  // Ends the cooldown; reached only as the delayed call "CooldownFinish".
  void CooldownFinish() { isCooldownOn = false; }
  static void Reflect(TypeBuilder<HirelingCapacityUpgradeTrigger>& t);

 protected:
  void OnCreate() override;
  void OnTriggerStep(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace pt
