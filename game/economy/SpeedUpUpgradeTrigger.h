#pragma once
// A speed spot: holding the full bar raises the officer's speed by one level at once. The level
// lives under "Speed", so every speed spot adds to one level, which the officer reads at start.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "game/money/MoneyManager.h"
#include "game/player/PlayerController.h"
#include "game/state/ProgressKeys.h"

namespace pt {

class SpeedUpUpgradeTrigger : public Component {
  PT_COMPONENT(SpeedUpUpgradeTrigger)
 public:
  std::string purchasableID = ProgressKeys::kSpeed;  // fixed: every speed spot shares the level
  Ref<Image> loadingBar;                             // fills 0..1 while the officer holds
  int cost = 1000;                                   // price of one level
  Ref<MoneyManager> moneyManager;                    // found on creation
  Ref<SceneObject> grayPart;                         // the bar's frame, its parent
  float waitTimer = 1.0f;                            // seconds on the pad to buy
  float currentTimer = 0;                            // seconds held so far
  Ref<PlayerController> playerController;            // the officer, found on creation
  bool isCooldownOn = false;                         // two seconds after each purchase

  // Ends the cooldown; reached only as the delayed call "CooldownFinish".
  void CooldownFinish() { isCooldownOn = false; }
  static void Reflect(TypeBuilder<SpeedUpUpgradeTrigger>& t);

 protected:
  void OnCreate() override;
  void OnTriggerStep(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace pt
