/*
 * Keeps no state of its own: the caller holds the timer and the frame that HideLoadingBar returns,
 * and passes both back on every fill or reset.
 */
#include "game/hud/LoadingBar.h"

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

bool FillLoadingBar(Image* loadingBar, SceneObject* frame, float& currentTimer, float waitTimer,
                    float dt) {
  currentTimer += dt;
  if (frame) frame->SetActive(true);
  // With a wait of 2 s and 0.5 s held the fill is 0.25; a wait of 0 or less shows a full bar
  // instead of dividing by zero.
  if (loadingBar) loadingBar->fillAmount = waitTimer > 0 ? currentTimer / waitTimer : 1.0f;
  return currentTimer >= waitTimer;
}

void ResetLoadingBar(Image* loadingBar, SceneObject* frame, float& currentTimer) {
  currentTimer = 0;
  if (loadingBar) loadingBar->fillAmount = 0;
  if (frame) frame->SetActive(false);
}

}  // namespace pt
