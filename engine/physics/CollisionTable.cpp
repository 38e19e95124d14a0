/*
 * Writes both layers' rows on every change, which keeps the table symmetric and lets Collides read
 * just one.
 */
#include "engine/physics/CollisionTable.h"

namespace pt {

void CollisionTable::SetCollides(int a, int b, bool collides) {
  if (!Valid(a) || !Valid(b)) return;
  if (collides) {
    rows_[size_t(a)] |= 1u << b;
    rows_[size_t(b)] |= 1u << a;
  } else {
    rows_[size_t(a)] &= ~(1u << b);
    rows_[size_t(b)] &= ~(1u << a);
  }
}

}  // namespace pt
