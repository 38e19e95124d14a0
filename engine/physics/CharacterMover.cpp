/*
 * Forwards moves to the scene's physics service; a mover that is off, or a scene without the
 * service, yields a default MoveResult.
 */
#include "engine/physics/CharacterMover.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsService.h"

namespace pt {

MoveResult CharacterMover::Move(Vec3 motion) {
  if (!IsActiveAndEnabled()) return {};
  auto* s = GetScene()->FindService<PhysicsService>();
  return s ? s->MoveCharacter(*this, motion) : MoveResult{};
}

}  // namespace pt
