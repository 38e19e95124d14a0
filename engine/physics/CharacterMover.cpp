/*
 * Exposes the capsule mover's saved fields and passes its moves to the scene's physics service,
 * which does the sweeping.
 */
#include "engine/physics/CharacterMover.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsService.h"

namespace pt {

void CharacterMover::Reflect(TypeBuilder<CharacterMover>& t) {
  t.Field("radius", &CharacterMover::radius)
      .Field("height", &CharacterMover::height)
      .Property("isGrounded", &CharacterMover::IsGrounded, &CharacterMover::SetGroundedState)
      .Validate([](const CharacterMover& m) -> std::string {
        // A non-empty string is the fault; an empty one means the component is valid.
        return m.isTrigger ? "isTrigger: a character mover is always solid" : "";
      });
}

MoveResult CharacterMover::Move(Vec3 motion) {
  // A mover that is off, or a scene without a physics service, gives a default result and no
  // movement.
  if (!IsActiveAndEnabled()) return {};
  auto* s = GetScene()->FindService<PhysicsService>();
  return s ? s->MoveCharacter(*this, motion) : MoveResult{};
}

}  // namespace pt
