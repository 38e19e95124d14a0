/*
 * Registers the hinge with the scene's physics service while it is enabled and takes it out when
 * disabled; the fields listed in Reflect are its whole saved setup.
 */
#include "engine/physics/HingeJoint.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsService.h"

namespace pt {

void HingeJoint::Reflect(TypeBuilder<HingeJoint>& t) {
  t.Field("connectedBody", &HingeJoint::connectedBody)
      .Field("anchor", &HingeJoint::anchor)
      .Field("connectedAnchor", &HingeJoint::connectedAnchor)
      .Field("autoConfigureConnectedAnchor", &HingeJoint::autoConfigureConnectedAnchor)
      .Field("axis", &HingeJoint::axis);
}

void HingeJoint::OnEnable() {
  PhysicsService::Of(*GetScene()).AddJoint(*this);
}

void HingeJoint::OnDisable() {
  // Without a physics service there is no joint to remove.
  if (auto* s = GetScene()->FindService<PhysicsService>()) s->RemoveJoint(*this);
}

}  // namespace pt
