#include "game/setup/GameContentRules.h"

#include <string>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace pt {
namespace {

// The officer and the hireling carry exactly one solid collider, which their trigger partners
// rely on; zero is allowed in scenes without physics.
std::string OneSolidCollider(const SceneObject& object) {
  if (object.Tag() != "Player" && object.Tag() != "Hireling") return {};
  int solid = 0;
  for (const auto& c : object.Components()) {
    if (c->Type().IsA(Collider::StaticType())) solid += !static_cast<const Collider&>(*c).isTrigger;
  }
  if (solid <= 1) return {};
  return "an object tagged \"" + object.Tag() + "\" carries " + std::to_string(solid) +
         " solid colliders; it must carry one";
}

}  // namespace

void InstallGameContentRules(Runtime& runtime) {
  runtime.Get<ContentRules>().Add(OneSolidCollider);
}

}  // namespace pt
