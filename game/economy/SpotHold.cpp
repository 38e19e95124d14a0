#include "game/economy/SpotHold.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/ProgressStore.h"
#include "game/publisher/PublisherServices.h"

namespace pt::SpotHold {

int Level(const Component& spot, const std::string& key) {
  ProgressStore* store = spot.GetRuntime().Find<ProgressStore>();
  return store ? store->GetInt(key, 0) : 0;
}

void SetLevel(const Component& spot, const std::string& key, int level) {
  if (ProgressStore* store = spot.GetRuntime().Find<ProgressStore>()) store->SetInt(key, level);
}

void LogPurchase(const Component& spot, const std::string& key, int cost) {
  char line[160];
  std::snprintf(line, sizeof line, "t %.1f s  bought %s for %d", spot.GetTime().time, key.c_str(),
                cost);
  Log::Info(line);
}

void ShowInterstitial(const Component& spot) {
  if (PublisherServices* publisher = PublisherServices::Of(spot.GetRuntime()))
    publisher->ShowInterstitial([] {}, -1, false);
}

}  // namespace pt::SpotHold
