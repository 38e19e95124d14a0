#pragma once
// The ground clamp of one rope link: a link that sinks below 0.1 is put back at 0.1, in place.

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

namespace pt {

class Chain : public Component {
  PT_COMPONENT(Chain)
 public:
  Ref<Rigidbody> rb;  // the link's own

  static void Reflect(TypeBuilder<Chain>& t);
  static constexpr float kMinHeight = 0.1f;

 protected:
  void OnCreate() override;
  void OnTick() override;
};

}  // namespace pt
