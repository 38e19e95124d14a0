#pragma once
// A count the game keeps in the store (a level, the handcuffs bought, the showcases done) is
// never below 0. One below 0, edited by hand or written by another program, reads as 0 with
// one warning a key, so the game starts as it would with nothing stored.

#include <string_view>

namespace pt {

class ProgressStore;

// The stored count under key, 0 when absent, when below 0 or without a store.
int StoredCount(ProgressStore* store, std::string_view key);

}  // namespace pt
