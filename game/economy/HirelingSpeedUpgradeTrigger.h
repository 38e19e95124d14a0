#pragma once
// A hireling speed spot: holding the full bar raises the hireling's speed by one level at once.
// The level lives under "HirelingSpeed", which the hireling reads whenever he is enabled. With
// no hireling in the scene the bar stays still and nothing is charged.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "game/hirelings/HirelingMovement.h"
#include "game/money/MoneyManager.h"
#include "game/state/ProgressKeys.h"

namespace pt {

class HirelingSpeedUpgradeTrigger : public Component {
  PT_COMPONENT(HirelingSpeedUpgradeTrigger)
 public:
  std::string purchasableID = ProgressKeys::kHirelingSpeed;  // fixed: the hireling reads it
  Ref<Image> loadingBar;                                     // fills 0..1 while the officer holds
  int cost = 1000;                                           // price of one level
  Ref<MoneyManager> moneyManager;                            // found on creation
  Ref<SceneObject> grayPart;                                 // the bar's frame, its parent
  float waitTimer = 1.0f;                                    // seconds on the pad to buy
  float currentTimer = 0;                                    // seconds held so far
  Ref<HirelingMovement> hirelingMovement;                    // found on creation, else at a hold
  bool isCooldownOn = false;                                 // two seconds after each purchase

  // Ends the cooldown; reached only as the delayed call "CooldownFinish".
  void CooldownFinish() { isCooldownOn = false; }
  static void Reflect(TypeBuilder<HirelingSpeedUpgradeTrigger>& t);

 protected:
  void OnCreate() override;
  void OnTriggerStep(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace pt
