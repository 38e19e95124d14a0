#pragma once
// Removes its object destroyTime seconds after it is enabled.

#include "engine/core/Component.h"

namespace pt {

class WaitAndDestroy : public Component {
  PT_COMPONENT(WaitAndDestroy)
 public:
  float destroyTime = 1.5f;  // seconds
  static void Reflect(TypeBuilder<WaitAndDestroy>& t);

 protected:
  void OnEnable() override;
};

}  // namespace pt
