#pragma once
// Teaches the runtime's resources to load materials, animation graphs and sound clips by name:
//   "material"   from every content/materials/*.json (all read at the first lookup)
//   "animation"  content/animation/NAME.json
//   "clip"       synthesised (see AudioClip.h)
// The engine's install sets these up on every runtime.

namespace pt {

class Resources;

void InstallMediaResources(Resources& resources);

}  // namespace pt
