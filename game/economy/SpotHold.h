#pragma once
// The hold mechanics the upgrade and hire spots share with the area spot: stand on the pad
// while the balance covers cost, the bar fills over waitTimer, and the full bar buys; leaving
// empties it. The spots keep the fields under the same names, so one set of helpers serves
// them all.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/haptics/Vibration.h"
#include "game/hirelings/HirelingMovement.h"
#include "game/hud/LoadingBar.h"
#include "game/money/MoneyManager.h"

namespace pt {
namespace SpotHold {

inline constexpr float kCooldown = 2.0f;  // seconds after a purchase before the next
inline constexpr const char* kCooldownCall = "CooldownFinish";

// The stored level of key (0 when there is no store or no value).
int Level(const Component& spot, const std::string& key);
void SetLevel(const Component& spot, const std::string& key, int level);
// The purchase line of the log: "t 12.3 s  bought Speed for 300", or, for an area a watched
// video paid for, "t 12.3 s  bought Land1 for a rewarded video".
void LogPurchase(const Component& spot, const std::string& key, int cost);
void LogRewardedPurchase(const Component& spot, const std::string& key);
// Asks for an interstitial without waiting for it (delay -1, not forced).
void ShowInterstitial(const Component& spot);

// The fields every spot lists, in this order, first.
template <class T>
void ReflectHold(TypeBuilder<T>& t) {
  t.Field("loadingBar", &T::loadingBar)
      .Field("cost", &T::cost)
      .Field("moneyManager", &T::moneyManager)
      .Field("grayPart", &T::grayPart)
      .Field("waitTimer", &T::waitTimer)
      .Field("currentTimer", &T::currentTimer);
}

// The cooldown flag and its end, listed after the spot's target.
template <class T>
void ReflectCooldown(TypeBuilder<T>& t) {
  t.Field("isCooldownOn", &T::isCooldownOn).Method(kCooldownCall, &T::CooldownFinish);
}

// On creation: the balance owner, and the bar empty with its frame hidden.
template <class T>
void Create(T& spot) {
  spot.moneyManager = Ref<MoneyManager>(spot.GetScene()->template FindFirst<MoneyManager>());
  spot.grayPart = HideLoadingBar(spot.loadingBar.Get());
}

template <class T>
void ResetBar(T& spot) {
  ResetLoadingBar(spot.loadingBar.Get(), spot.grayPart.Get(), spot.currentTimer);
}

// One physics step with other inside: true on the step that fills the bar. The officer who
// cannot pay sees no progress, nor does anyone during the cooldown.
template <class T>
bool Held(T& spot, Collider& other) {
  if (spot.isCooldownOn || !other.Object().CompareTag("Player")) return false;
  if (!spot.moneyManager || spot.moneyManager->Money() < spot.cost) return false;
  return FillLoadingBar(spot.loadingBar.Get(), spot.grayPart.Get(), spot.currentTimer,
                        spot.waitTimer, spot.GetTime().delta);
}

// The hireling a spot acts on: the one found before, else the first in the scene now.
template <class T>
HirelingMovement* FindHireling(T& spot) {
  if (!spot.hirelingMovement)
    spot.hirelingMovement =
        Ref<HirelingMovement>(spot.GetScene()->template FindFirst<HirelingMovement>());
  return spot.hirelingMovement.Get();
}

template <class T>
void Exit(T& spot, Collider& other) {
  if (other.Object().CompareTag("Player")) ResetBar(spot);
}

// The start of a purchase that does not wait for the advert: the advert asked for, the
// cooldown on, the bar emptied. The level before the purchase.
template <class T>
int BeginPurchase(T& spot) {
  ShowInterstitial(spot);
  spot.isCooldownOn = true;
  spot.Invoke(kCooldownCall, kCooldown);
  ResetBar(spot);
  return Level(spot, spot.purchasableID);
}

// The end of every spot purchase: the next level stored, the price paid, the line logged.
template <class T>
void Charge(T& spot, int level) {
  SetLevel(spot, spot.purchasableID, level + 1);
  if (spot.moneyManager) spot.moneyManager->SetMoney(spot.moneyManager->Money() - spot.cost);
  LogPurchase(spot, spot.purchasableID, spot.cost);
}

// A purchase that does not wait for the advert, start to end: apply(level) gives the upgrade
// for the level stored before it; the purchase is felt as the heavy haptic.
template <class T, class Apply>
void BuyNow(T& spot, Apply apply) {
  int level = BeginPurchase(spot);
  apply(level);
  Charge(spot, level);
  Feedback::HeavyImpact(spot.GetRuntime());
}

}  // namespace SpotHold
}  // namespace pt
