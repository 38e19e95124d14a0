#include "game/state/StoredCount.h"

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"

namespace pt {

int StoredCount(ProgressStore* store, std::string_view key, bool warn) {
  int value = store ? store->GetInt(key, 0) : 0;
  // One below the top, so that the next level (the count + 1) is still an int.
  if (value == std::numeric_limits<int>::max()) return value - 1;
  if (value >= 0) return value;
  if (warn) {
    Log::Warning("store: \"" + std::string(key) + "\" holds " + std::to_string(value) +
                 ", a count below 0; it reads as 0");
  }
  return 0;
}

}  // namespace pt
