#include "game/hud/EmojiPositioner.h"

#include "engine/core/SceneObject.h"

namespace pt {

void EmojiPositioner::OnTick() {
  Object().SetEulerAngles(eulerAngler);
}

}  // namespace pt
