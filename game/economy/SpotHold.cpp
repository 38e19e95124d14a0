#include "game/economy/SpotHold.h"

#include "engine/core/Runtime.h"
#include "engine/store/ProgressStore.h"

namespace pt::SpotHold {

int Level(const Component& spot, const std::string& key) {
  ProgressStore* store = spot.GetRuntime().Find<ProgressStore>();
  return store ? store->GetInt(key, 0) : 0;
}

void SetLevel(const Component& spot, const std::string& key, int level) {
  if (ProgressStore* store = spot.GetRuntime().Find<ProgressStore>()) store->SetInt(key, level);
}

}  // namespace pt::SpotHold
