#pragma once
// The one way anything is bought, by every spot and the shop: the interstitial asked for first
// (the purchase never waits for it), then what the purchase gives, then the new level stored,
// the price paid, the line "t 12.3 s  bought Speed for 300" logged and the purchase recorded.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/money/MoneyManager.h"

namespace pt {
namespace Purchase {

struct Order {
  const std::string& key;       // the store key of what is bought
  int level;                    // stored under key
  int price;                    // taken from the balance, unless a video paid
  bool byVideo = false;         // had for a watched rewarded video: nothing is paid
  bool askInterstitial = true;  // false when the buyer already asked (and waited)
};

// Asks for an interstitial (delay -1, not forced); done runs when it has closed, at once when
// none is shown or there is no publisher.
void AskInterstitial(const Component& buyer, std::function<void()> done = {});
// The end of every purchase: the level stored, the price paid, the line logged, the event
// recorded. payer may be null (nothing to pay from).
void Complete(const Component& buyer, MoneyManager* payer, const Order& order);

// A purchase start to end: the interstitial, give() for what it buys, then Complete.
template <class Give>
void Buy(const Component& buyer, MoneyManager* payer, const Order& order, Give&& give) {
  if (order.askInterstitial) AskInterstitial(buyer);
  give();
  Complete(buyer, payer, order);
}

}  // namespace Purchase
}  // namespace pt
