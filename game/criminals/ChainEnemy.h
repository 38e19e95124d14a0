#pragma once
// Ties an arrested person to the one ahead of him in his line (at the front, to his arrester)
// with his rope, ending at the one ahead's weight.

#include "engine/core/Component.h"
#include "game/criminals/Rope.h"
#include "game/criminals/Weight.h"

namespace pt {

class ChainEnemy : public Component {
  PT_COMPONENT(ChainEnemy)
 public:
  Ref<Rope> rope;      // found among his descendants at the first use when not set
  Ref<Weight> weigth;  // the weight the rope was last tied to

  // Called by the arrest once he has joined his line. chainer: the arresting hireling, null for
  // the officer. Nothing is tied when he has no rope or the one ahead no weight.
  void ChainThisEnemy(SceneObject* chainer);

  static void Reflect(TypeBuilder<ChainEnemy>& t);
};

}  // namespace pt
