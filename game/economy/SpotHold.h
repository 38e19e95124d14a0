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
#include "game/economy/Purchase.h"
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

// The fields every spot lists, in this order, first.
template <class T>
void ReflectHold(TypeBuilder<T>& t) {
  t.Field("loadingBar", &T::loadingBar)
      .Field("cost", &T::cost)
      .Field("moneyManager", &T::moneyManager)
      .Field("grayPart", &T::grayPart)
      .Field("waitTimer", &T::waitTimer)
      .Field("currentTimer", &T::currentTimer)
      .Validate([](const T& spot) { return MoneyManager::NegativeAmount("cost", {spot.cost}); });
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

// The purchase of the spot's next level at its price; give(level) hands over the upgrade for the
// level stored before it, once the cooldown is on and the bar emptied. askInterstitial is false
// for a spot that waited for its advert before this.
template <class T, class Give>
void BuyLevel(T& spot, bool askInterstitial, Give give) {
  int level = Level(spot, spot.purchasableID);
  Purchase::Order order{spot.purchasableID, level + 1, spot.cost};
  order.askInterstitial = askInterstitial;
  Purchase::Buy(spot, spot.moneyManager.Get(), order, [&] {
    spot.isCooldownOn = true;
    spot.Invoke(kCooldownCall, kCooldown);
    ResetBar(spot);
    give(level);
  });
}

// A purchase that does not wait for the advert; it is felt as the heavy haptic.
template <class T, class Give>
void BuyNow(T& spot, Give give) {
  BuyLevel(spot, true, give);
  Feedback::HeavyImpact(spot.GetRuntime());
}

}  // namespace SpotHold
}  // namespace pt
