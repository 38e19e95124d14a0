/*
 * Gives the spots and the shop panel one way to read and write levels, log purchases and ask for
 * an interstitial. Services are looked up at each call, and a missing store or publisher is passed
 * over.
 */
#include "game/economy/SpotHold.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/ProgressStore.h"
#include "game/publisher/PublisherServices.h"

namespace pt::SpotHold {

// A key never written and a missing store both read as level 0, meaning nothing bought.
int Level(const Component& spot, const std::string& key) {
  ProgressStore* store = spot.GetRuntime().Find<ProgressStore>();
  return store ? store->GetInt(key, 0) : 0;
}

void SetLevel(const Component& spot, const std::string& key, int level) {
  if (ProgressStore* store = spot.GetRuntime().Find<ProgressStore>()) store->SetInt(key, level);
}

namespace {
void LogBought(const Component& spot, const std::string& key, const std::string& paid) {
  char line[160];
  // The size limit cuts an overlong key short instead of writing past the buffer.
  std::snprintf(line, sizeof line, "t %.1f s  bought %s for %s", spot.GetTime().time, key.c_str(),
                paid.c_str());
  Log::Info(line);
}
}  // namespace

void LogPurchase(const Component& spot, const std::string& key, int cost) {
  LogBought(spot, key, std::to_string(cost));
}

void LogRewardedPurchase(const Component& spot, const std::string& key) {
  LogBought(spot, key, "a rewarded video");
}

void ShowInterstitial(const Component& spot) {
  // The callback is empty: no step of the purchase depends on the ad ending.
  if (PublisherServices* publisher = PublisherServices::Of(spot.GetRuntime()))
    publisher->ShowInterstitial([] {}, -1, false);
}

}  // namespace pt::SpotHold
