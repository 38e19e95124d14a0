/*
 * Closes a sale in a fixed sequence and passes advert requests on to the publisher. Purchase::Buy
 * calls AskInterstitial, then the buyer's own callback, then Complete, so that callback still
 * finds the old level stored and the price unpaid.
 */
#include "game/economy/Purchase.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/ProgressStore.h"
#include "game/events/PlayEvents.h"
#include "game/publisher/PublisherServices.h"

namespace pt::Purchase {

void AskInterstitial(const Component& buyer, std::function<void()> done) {
  // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
  if (!done) done = [] {};
  if (PublisherServices* publisher = PublisherServices::Of(buyer.GetRuntime())) {
    publisher->ShowInterstitial(std::move(done), -1, false);
  } else {
    done();
  }
}

void Complete(const Component& buyer, MoneyManager* payer, const Order& order) {
  Runtime& rt = buyer.GetRuntime();
  if (ProgressStore* store = rt.Find<ProgressStore>()) store->SetInt(order.key, order.level);
  if (payer && !order.byVideo) payer->SpendMoney(order.price);
  char line[160];
  // snprintf cuts the line at 159 characters, so a very long key only shortens the log entry.
  std::snprintf(line, sizeof line, "t %.1f s  bought %s for %s", buyer.GetTime().time,
                order.key.c_str(),
                order.byVideo ? "a rewarded video" : std::to_string(order.price).c_str());
  Log::Info(line);
  if (PlayEvents* record = PlayEvents::Of(rt))
    record->Emit(PlayEventKind::Purchase, order.key, order.byVideo ? 0 : order.price,
                 order.byVideo);
}

}  // namespace pt::Purchase
