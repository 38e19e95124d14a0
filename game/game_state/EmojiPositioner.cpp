/*
 * Writes the same world rotation again on every tick, replacing any turn inherited since.
 */
#include "game/game_state/EmojiPositioner.h"

#include "engine/core/SceneObject.h"

namespace pt {

void EmojiPositioner::OnTick() {
  Object().SetEulerAngles(eulerAngler);
}

}  // namespace pt
