#pragma once
// The hire spot: holding the full bar hires the second officer. He appears at once, then what
// the hire brings in is shown and what it replaces hidden; "Hireling" keeps the hire, applied
// again at every enable so a hired hireling is there from scene start.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "game/money/MoneyManager.h"
#include "game/state/ProgressKeys.h"

namespace pt {

class HireTrigger : public Component {
  PT_COMPONENT(HireTrigger)
 public:
  std::string purchasableID = ProgressKeys::kHireling;  // fixed: the shop's hireling row too
  Ref<Image> loadingBar;                                // fills 0..1 while the officer holds
  int cost = 1000;                                      // price of the hire
  Ref<MoneyManager> moneyManager;                       // found on creation
  Ref<SceneObject> grayPart;                            // the bar's frame, its parent
  float waitTimer = 1.0f;                               // seconds on the pad to buy
  float currentTimer = 0;                               // seconds held so far
  Ref<SceneObject> hireling;                            // the second officer, shown when hired
  Ref<SceneObject> deactiveObjectAfterPurchase;         // hidden by the hire: the pad
  Ref<SceneObject> activateObjectAfterPurchase;         // shown after the hire
  Ref<SceneObject> activateObjectAfterPurchase2;        // a second thing shown after the hire
  bool isCooldownOn = false;                            // two seconds after each purchase

  // Shows the hireling and what follows the hire when "Hireling" is at least 1, else hides
  // them (the replaced object is then left as it is). Called on every enable.
  void HandleOnOffStates();
  // Ends the cooldown; reached only as the delayed call "CooldownFinish".
  void CooldownFinish() { isCooldownOn = false; }
  static void Reflect(TypeBuilder<HireTrigger>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnTriggerStep(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 public:
  // What the hire shows and hides, the hireling first, so that what comes after the hire finds
  // him when it is created; the shop's hire shows it too.
  void ShowAfterHire();
};

}  // namespace pt
