/*
 * Overwrites the world rotation on every tick, so a turn inherited from the parent lasts until the
 * next one.
 */
#include "game/hud/EmojiPositioner.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"

namespace pt {

void EmojiPositioner::Reflect(TypeBuilder<EmojiPositioner>& t) {
  t.Field("eulerAngler", &EmojiPositioner::eulerAngler);
}

void EmojiPositioner::OnTick() {
  Object().SetEulerAngles(eulerAngler);
}

}  // namespace pt
