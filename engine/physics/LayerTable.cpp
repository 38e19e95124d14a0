/*
 * Keeps layer names by index and, for each layer, a 32-bit row of the layers it blocks. An empty
 * name marks a free slot, so name lookups never match it.
 */
#include "engine/physics/LayerTable.h"

namespace pt {

LayerTable::LayerTable() {
  names_[0] = std::string(kDefault);
  rows_.fill(0xFFFFFFFFu);
}

int LayerTable::IndexOf(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kMaxLayers; i++) {
    if (names_[i] == name) return i;
  }
  return -1;
}

const std::string& LayerTable::Name(int layer) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNone;
  return Valid(layer) ? names_[layer] : kNone;
}

bool LayerTable::SetName(int layer, std::string name) {
  if (!Valid(layer)) return false;
  int taken = IndexOf(name);
  // A layer may be given its own name again.
  if (taken >= 0 && taken != layer) return false;
  names_[layer] = std::move(name);
  return true;
}

int LayerTable::Add(std::string name) {
  int taken = IndexOf(name);
  if (taken >= 0) return taken;
  for (int i = 0; i < kMaxLayers; i++) {
    if (names_[i].empty()) {
      names_[i] = std::move(name);
      return i;
    }
  }
  return -1;
}

void LayerTable::SetCollides(int a, int b, bool collides) {
  if (!Valid(a) || !Valid(b)) return;
  if (collides) {
    // Both rows change together: for layers 2 and 5, row 2 gets bit 5 and row 5 gets bit 2.
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
}

uint32_t LayerTable::MaskOf(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int i = IndexOf(n);
    // Layers 0 and 3 give 1 | 8 = 9.
    if (i >= 0) mask |= 1u << i;
  }
  return mask;
}

}  // namespace pt
