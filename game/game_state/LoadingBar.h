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

}  // namespace pt
