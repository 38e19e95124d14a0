#pragma once
// Marks a solid box that agents walk around (a building, a wall). Read once when the scene
// loads, from active and inactive objects alike. A box marked `moverOnly` is a barrier for
// character movers alone (its collider stops them): it is left out of the navmesh, so agents
// walk through it from the start.

#include "engine/core/Component.h"

namespace pt {

struct NavMeshInput;

class NavObstacle : public Component {
  PT_COMPONENT(NavObstacle)
 public:
  Vec3 center;                  // local offset of the box's middle
  Vec3 size{1.0f, 1.0f, 1.0f};  // local extent, metres before scaling
  bool moverOnly = false;       // left out of the navmesh: blocks movers only, never agents

  // Appends the box in world space (mover-only boxes too, flagged so).
  void AddTo(NavMeshInput& input) const;

  static void Reflect(TypeBuilder<NavObstacle>& t);
};

}  // namespace pt
