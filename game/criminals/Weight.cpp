/*
 * Adds a hinge joint to the weight's own object and returns it, so the caller can destroy it
 * later.
 */
#include "game/criminals/Weight.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/HingeJoint.h"

namespace pt {

HingeJoint& Weight::ConnectRopeEnd(Rigidbody& endRB) {
  auto& joint = Object().AddComponent<HingeJoint>();
  // Turned off so that the zero connected anchor set below stands.
  joint.autoConfigureConnectedAnchor = false;
  joint.connectedBody = Ref<Rigidbody>(endRB);
  joint.anchor = Vec3::Zero();
  joint.connectedAnchor = Vec3::Zero();
  return joint;
}

}  // namespace pt
