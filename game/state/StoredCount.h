#pragma once
// A count the game keeps in the store (a level, the handcuffs bought, the showcases done) is
// never below 0. One below 0, edited by hand or written by another program, reads as 0, so the
// game starts as it would with nothing stored.

#include <string_view>

namespace pt {

class ProgressStore;

// The stored count under key: 0 when absent, below 0 or without a store, and at most one below
// the largest int, so that the next level can be counted. A count below 0 is said in one
// warning; readers that read every step pass warn false, those that read once a scene (at
// creation or start) say it.
int StoredCount(ProgressStore* store, std::string_view key, bool warn = true);

}  // namespace pt
