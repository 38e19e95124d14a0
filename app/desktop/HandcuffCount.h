#pragma once
// How many handcuffs the officer has left, by his stack: a small pill beside him with a cuff
// and the count, red when he has none (he can't arrest), green "FULL" once the stack holds all
// it can.

#include <string>

#include "app/desktop/RenderList.h"

namespace pt {

class Scene;
class SdfAtlas;
class UiBatch;

// The pill's words for a count.
std::string HandcuffCountText(int count);
// The pill for a screen of width x height pixels, pixelsPerPoint of them a point.
void BuildHandcuffCount(const Scene& scene, const ViewSetup& view, int width, int height,
                        float pixelsPerPoint, UiBatch& batch, const SdfAtlas& atlas);

}  // namespace pt
