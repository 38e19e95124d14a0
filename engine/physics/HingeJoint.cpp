/*
 * Registers the joint with the scene's physics service while enabled; disabling tolerates a
 * service that does not exist.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsService.h"

namespace pt {

void HingeJoint::OnEnable() {
  PhysicsService::Of(*GetScene()).AddJoint(*this);
}

void HingeJoint::OnDisable() {
  if (auto* s = GetScene()->FindService<PhysicsService>()) s->RemoveJoint(*this);
}

}  // namespace pt
