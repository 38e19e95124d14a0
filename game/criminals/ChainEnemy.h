#pragma once
// Ties an arrested person's rope to the one in front of him (being built out).

#include "engine/core/Component.h"

namespace pt {

class ChainEnemy : public Component {
  PT_COMPONENT(ChainEnemy)
 public:
  // Ties the rope; chainer is the hireling who arrested him, or null for the officer.
  void ChainThisEnemy(SceneObject* chainer) { (void)chainer; }
};

}  // namespace pt
