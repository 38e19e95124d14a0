#pragma once
// The character mover: an upright capsule that game code moves by displacements. It slides
// along the solids the layer table lets block it, is pushed out of solids that move into it,
// and reports whether ground lies just below it. It is its object's solid collider, so
// triggers see it; its object follows every move at once.

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

namespace pt {

class CharacterMover : public Collider {
  PT_COMPONENT_OF(CharacterMover, Collider)
 public:
  float radius = 0.5f;
  float height = 2.0f;  // the whole capsule, caps included

  static void Reflect(TypeBuilder<CharacterMover>& t);

  Shape LocalShape() const override { return Shape::Capsule(radius, height); }
  // Moves by motion (world units) with collide-and-slide; does nothing while switched off.
  MoveResult Move(Vec3 motion);
  // Whether the last move ended with ground just below.
  bool IsGrounded() const { return grounded_; }

 private:
  friend class PhysicsService;
  // Loading and copying restore the flag; the world sets it again at the next move.
  void SetGroundedState(bool grounded) { grounded_ = grounded; }
  bool grounded_ = false;
};

}  // namespace pt
