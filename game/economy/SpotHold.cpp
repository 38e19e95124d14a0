#include "game/economy/SpotHold.h"

#include "engine/core/Runtime.h"
#include "engine/store/ProgressStore.h"
#include "game/state/StoredCount.h"

namespace pt::SpotHold {

int Level(const Component& spot, const std::string& key) {
  // Read on every step a spot is stood on: the readers at start say a bad count.
  return StoredCount(spot.GetRuntime().Find<ProgressStore>(), key, false);
}

void SetLevel(const Component& spot, const std::string& key, int level) {
  if (ProgressStore* store = spot.GetRuntime().Find<ProgressStore>()) store->SetInt(key, level);
}

}  // namespace pt::SpotHold
