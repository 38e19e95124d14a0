#pragma once
// The floating stick's base: while the knob shows, a soft disc and a ring around the origin it
// is dragged from, so the player sees how far it can go. Drawn under the knob.

namespace pt {

class Scene;
class SdfAtlas;
class UiBatch;

void BuildStickBase(const Scene& scene, UiBatch& batch, const SdfAtlas& atlas);

}  // namespace pt
