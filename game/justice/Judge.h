#pragma once
// A judge's reward: each conviction throws one coin to every landing spot, all spawned at the
// same point in the same frame.

#include <vector>

#include "engine/core/Component.h"

namespace pt {

class Judge : public Component {
  PT_COMPONENT(Judge)
 public:
  Template coin;                              // the coin thrown
  Ref<SceneObject> coinInitialPos;            // where every coin is spawned
  std::vector<Ref<SceneObject>> coinTargets;  // one landing spot per coin

  // Throws one conviction's coins; called by the trial once per conviction.
  void Success();

  static void Reflect(TypeBuilder<Judge>& t);
};

}  // namespace pt
