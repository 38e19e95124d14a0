#pragma once
// The end anchor of the ropes tied to a person, the officer or a hireling: every rope tied to
// it adds one hinge joint here, holding its last link, which goes with that rope. Its object
// carries a kinematic rigid body for the joints to hold on to.

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

namespace pt {

class HingeJoint;

class Weight : public Component {
  PT_COMPONENT(Weight)
 public:
  // Ties endRB to the weight with a new hinge joint; the rope that asked removes it.
  HingeJoint& ConnectRopeEnd(Rigidbody& endRB);
};

}  // namespace pt
