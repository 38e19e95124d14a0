#pragma once
// A handcuff spot: holding the full bar buys one more handcuff, which flies from the pad onto
// the officer's stack. The purchase waits for the interstitial it asks for: the handcuff comes
// and the price is paid when the advert has closed (at once when none shows), and the spot sells
// again two seconds after that. The level lives under "Handcuff"; the stack starts with it.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/money/MoneyManager.h"
#include "game/state/GameManager.h"
#include "game/state/ProgressKeys.h"

namespace pt {

class HandcuffUpgradeTrigger : public Component {
  PT_COMPONENT(HandcuffUpgradeTrigger)
 public:
  std::string purchasableID = ProgressKeys::kHandcuff;   // fixed: the stack reads it
  Ref<Image> loadingBar;                                 // fills 0..1 while the officer holds
  int cost = 1000;                                       // price of one handcuff
  Ref<MoneyManager> moneyManager;                        // found on creation
  Ref<SceneObject> grayPart;                             // the bar's frame, its parent
  float waitTimer = 1.0f;                                // seconds on the pad to buy
  float currentTimer = 0;                                // seconds held so far
  Ref<HandcuffPositionHandler> handcuffPositionHandler;  // the officer's stack, found on creation
  bool isCooldownOn = false;     // from the full bar to two seconds after the advert
  Ref<GameManager> gameManager;  // its handcuffGameObject is the template bought

  // Ends the cooldown; reached only as the delayed call "CooldownFinish".
  void CooldownFinish() { isCooldownOn = false; }
  static void Reflect(TypeBuilder<HandcuffUpgradeTrigger>& t);

 protected:
  void OnCreate() override;
  void OnTriggerStep(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  // The advert's completion: the handcuff handed over and paid for.
  void Complete();
};

}  // namespace pt
