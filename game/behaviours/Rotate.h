#pragma once
// Spins its object about its own axes at a constant rate.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pt {

class Rotate : public Component {
  PT_COMPONENT(Rotate)
 public:
  float speed = 0;   // multiplier of the spin rate
  Vec3 eulerAngles;  // degrees per second about the object's own x, y, z, before speed
  static void Reflect(TypeBuilder<Rotate>& t);

 protected:
  void OnTick() override;
};

}  // namespace pt
