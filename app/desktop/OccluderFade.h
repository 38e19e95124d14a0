#pragma once
// Walls, roofs and trees that stand between the camera and what the player follows (the
// officer, his file, the criminals near him, and whatever the camera is aimed at) are drawn
// thinned: the opaque pass dithers them away, so nothing needs sorting.

#include <vector>

#include "app/desktop/RenderList.h"

namespace pt {

class Scene;

// How much of an occluder still shows: its instances' colour alpha in the opaque pass.
constexpr float kOccluderAlpha = 0.2f;
// Only parts reaching above a person's head fade; people, cars and the ground never do.
constexpr float kOccluderMinTop = 2.4f;

// The points the camera must see this frame.
void FocusPoints(const Scene& scene, const ViewSetup& view, std::vector<Vec3>& out);
// Sets kOccluderAlpha on every opaque instance that hides one of the points from the eye.
void FadeOccluders(const std::vector<Vec3>& points, RenderList& list);

}  // namespace pt
