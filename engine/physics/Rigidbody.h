#pragma once
// A rigid body on a scene object. Dynamic bodies move their object (the physics service
// writes the pose after every fixed step); kinematic ones follow their object, pushing dynamic
// bodies and dragging joints along. The first enabled solid collider on the same object is
// its shape; without one it is a point mass, which still carries joints.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"

namespace pt {

class Collider;
class PhysicsService;

class Rigidbody : public Component {
  PT_COMPONENT(Rigidbody)
 public:
  float mass = 1.0f;  // kilograms
  bool isKinematic = false;
  bool useGravity = true;

  static void Reflect(TypeBuilder<Rigidbody>& t);

  // World position and rotation of the body; setting them moves the body and its object at once.
  Vec3 Position() const;
  void SetPosition(Vec3 position);
  Quat Rotation() const;
  void SetRotation(Quat rotation);
  // m/s; setting it wakes a dynamic body.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  BodyId Body() const { return body_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsService;
  BodyId body_;
  Collider* shapeCollider_ = nullptr;  // the collider whose shape the body carries
  int serviceIndex_ = -1;
};

}  // namespace pt
