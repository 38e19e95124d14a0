#pragma once
// Holds an emoji bubble at a fixed world orientation whatever its parent does.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pt {

class EmojiPositioner : public Component {
  PT_COMPONENT(EmojiPositioner)
 public:
  Vec3 eulerAngler;  // world Euler angles kept, degrees
  static void Reflect(TypeBuilder<EmojiPositioner>& t);

 protected:
  void OnTick() override;
};

}  // namespace pt
