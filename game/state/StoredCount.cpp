#include "game/state/StoredCount.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"

namespace pt {

int StoredCount(ProgressStore* store, std::string_view key) {
  int value = store ? store->GetInt(key, 0) : 0;
  if (value >= 0) return value;
  // Read again at every enable and purchase: the warning once a key, not once a read.
  static std::set<std::string, std::less<>> warned;
  if (warned.insert(std::string(key)).second) {
    Log::Warning("store: \"" + std::string(key) + "\" holds " + std::to_string(value) +
                 ", a count below 0; it reads as 0");
  }
  return 0;
}

}  // namespace pt
