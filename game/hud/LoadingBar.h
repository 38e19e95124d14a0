#pragma once
// A hold bar (a judge's trial, a buy spot, the emergency call): a fill image inside a frame, the
// image's parent. The frame shows only while the bar runs.

#include "engine/core/Ref.h"

namespace pt {

class Image;
class SceneObject;

// Empties the bar and hides its frame (the bar's own object when it has no parent); the frame,
// or empty when there is no bar.
Ref<SceneObject> HideLoadingBar(Image* loadingBar);

// One step of holding: the held time grows by dt, the frame shows and the bar fills. True once
// the held time reaches waitTimer (at once when that is 0 or less). Either part may be missing.
bool FillLoadingBar(Image* loadingBar, SceneObject* frame, float& currentTimer, float waitTimer,
                    float dt);
// Let go: the held time and the bar empty, the frame hidden.
void ResetLoadingBar(Image* loadingBar, SceneObject* frame, float& currentTimer);

}  // namespace pt
