#pragma once
// A hinge between the rigid body on this object and connectedBody (or a fixed point in the
// world when none is set). Game code adds it at run time and sets its fields; the physics
// service builds the joint at the next fixed step and rebuilds it whenever a field changes.
// When the connected body is destroyed the joint leaves the world; it does not fall back to
// the world.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace pt {

class PhysicsService;

class HingeJoint : public Component {
  PT_COMPONENT(HingeJoint)
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor;           // in this object's frame
  Vec3 connectedAnchor;  // in connectedBody's object's frame, or a world point without one
  // Computes connectedAnchor from where anchor is when the joint is built.
  bool autoConfigureConnectedAnchor = true;
  Vec3 axis{1, 0, 0};  // in this object's frame

  static void Reflect(TypeBuilder<HingeJoint>& t);

  // The world joint; invalid before the first fixed step after a change, or once broken.
  JointId Joint() const { return joint_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsService;
  // What the world joint was built from, to see changes.
  struct Built {
    BodyId body, connected;
    Rigidbody* connectedRb = nullptr;
    Vec3 anchor, connectedAnchor, axis;
    bool autoConfigure = true;
    bool operator==(const Built&) const = default;
  };
  JointId joint_;
  Built built_;
  bool hasBuilt_ = false;
  // The object's own rigid body as of the scene's tree version read with it. A weight keeps
  // every joint ever tied to it, so looking it up among them each step grows with the game.
  Rigidbody* ownRb_ = nullptr;
  uint64_t ownRbVersion_ = ~uint64_t(0);
  int serviceIndex_ = -1;
};

}  // namespace pt
