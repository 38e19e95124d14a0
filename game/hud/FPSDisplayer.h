#pragma once
// A frame-time read-out in the top-left corner, in real time whatever the time scale.

#include <string>

#include "engine/core/Component.h"

namespace pt {

class FPSDisplayer : public Component {
  PT_COMPONENT(FPSDisplayer)
 public:
  float deltaTime = 0;  // smoothed unscaled frame time, seconds
  std::string text;     // the last read-out drawn
  static void Reflect(TypeBuilder<FPSDisplayer>& t);

 protected:
  void OnTick() override;
  void OnGui() override;
};

}  // namespace pt
