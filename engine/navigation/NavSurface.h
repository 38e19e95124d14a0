#pragma once
// Marks walkable ground for the scene's navmesh: a flat rectangle in the object's local x-z
// plane, moved, turned and scaled with the object. Read once when the scene loads, from active
// and inactive objects alike, so ground of areas not yet revealed is walkable from the start.

#include "engine/core/Component.h"

namespace pt {

struct NavMeshInput;

class NavSurface : public Component {
  PT_COMPONENT(NavSurface)
 public:
  Vec3 center;              // local offset of the rectangle's middle
  Vec2 size{10.0f, 10.0f};  // local extent along x and z, metres before scaling

  // Appends the rectangle's two triangles, in world space.
  void AddTo(NavMeshInput& input) const;

  static void Reflect(TypeBuilder<NavSurface>& t);
};

}  // namespace pt
