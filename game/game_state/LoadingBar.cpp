/*
 * Empties a fill image before hiding its frame, so no old fill is left when the returned frame is
 * shown again.
 */
#include "game/game_state/LoadingBar.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

namespace pt {

Ref<SceneObject> HideLoadingBar(Image* loadingBar) {
  if (!loadingBar) return {};
  SceneObject& bar = loadingBar->Object();
  SceneObject& frame = bar.Parent() ? *bar.Parent() : bar;
  loadingBar->fillAmount = 0;
  frame.SetActive(false);
  return Ref<SceneObject>(frame);
}

}  // namespace pt
