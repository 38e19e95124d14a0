#pragma once
// An area spot: standing on its pad while the balance covers cost fills the bar over waitTimer
// seconds, and the full bar buys the area: the key is stored as 1, the price leaves the
// balance, the area is shown with a camera showcase and the pad and barriers are hidden. A
// spot with a "Free" badge offers its area for a rewarded video while the officer can't pay.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "game/money/MoneyManager.h"

namespace pt {

class UpgradeTrigger : public Component {
  PT_COMPONENT(UpgradeTrigger)
 public:
  std::string purchasableID;             // store key; 1 means bought
  Ref<Image> loadingBar;                 // fills 0..1 while the officer holds
  int cost = 1000;                       // price
  Ref<MoneyManager> moneyManager;        // found on creation
  float waitTimer = 1.0f;                // seconds on the pad to buy
  float currentTimer = 0;                // seconds held so far
  Ref<SceneObject> activeObject;         // the area the purchase reveals; the showcase's target
  Ref<SceneObject> deactiveObject;       // what the purchase hides: the pad, a barrier
  Ref<SceneObject> deactiveObject2;      // optional second thing hidden
  Ref<SceneObject> grayPart;             // the bar's background, the loading bar's parent
  Ref<SceneObject> freeImageGameObject;  // the direct child "Free": the rewarded-video offer
  bool isCooldownOn = false;             // two seconds after each purchase

  // Shows the area and hides the pad when the key reads 1, the reverse otherwise.
  void RefreshPurchasable();
  // Ends the cooldown; reached only as the delayed call "CooldownFinish".
  void CooldownFinish();
  // The stored key reads exactly 1.
  bool IsBought() const;

  static void Reflect(TypeBuilder<UpgradeTrigger>& t);
  static constexpr const char* kFreeBadge = "Free";

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnTick() override;
  void OnTriggerStep(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  // What both paths do once the area is theirs: paid with money, or for a watched video.
  void Complete(bool paid);
  void RewardedDone(bool earned);
};

}  // namespace pt
