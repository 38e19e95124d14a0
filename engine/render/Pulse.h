#pragma once
// A soft, endless swell of its object's size: guidance marks breathe so the eye finds them.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pt {

class Pulse : public Component {
  PT_COMPONENT(Pulse)
 public:
  float amplitude = 0.15f;  // the swell, a fraction of the size at start
  float period = 1.0f;      // seconds from one swell to the next

  static void Reflect(TypeBuilder<Pulse>& t);

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  Vec3 baseScale_ = Vec3::One();
  float phase_ = 0;  // seconds into the swell
};

}  // namespace pt
