#pragma once
// Which layers' solid colliders block each other, by the layer indices of the runtime's named
// layers (engine/core/Layers.h). Every pair blocks unless switched off. Triggers and sphere
// overlaps ignore the table; solid contact and the character mover's sweeps obey it.

#include <array>
#include <cstdint>

#include "engine/core/Layers.h"

namespace pt {

class CollisionTable {
 public:
  CollisionTable() { rows_.fill(0xFFFFFFFFu); }

  // Whether solids on a and b block each other (symmetric); indices out of range are ignored.
  void SetCollides(int a, int b, bool collides);
  bool Collides(int a, int b) const {
    return Valid(a) && Valid(b) && ((rows_[size_t(a)] >> b) & 1u) != 0;
  }
  static bool Valid(int layer) { return layer >= 0 && layer < kMaxLayers; }

  bool operator==(const CollisionTable&) const = default;

 private:
  std::array<uint32_t, kMaxLayers> rows_;
};

}  // namespace pt
