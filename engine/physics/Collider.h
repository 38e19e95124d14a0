#pragma once
// Collider components: a box, sphere, capsule or cylinder on the object's layer, solid or a
// trigger. Each enabled collider is one body in the scene's physics world, placed at the
// object's pose (scaled by the object's scale) and kept there by the physics service. A
// trigger reports enter / step / exit to the components of both objects.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"

namespace pt {

class PhysicsService;
class Rigidbody;

class Collider : public Component {
  PT_COMPONENT(Collider)
 public:
  bool isTrigger = false;
  Vec3 center;  // the shape's centre in the object's frame

  static void Reflect(TypeBuilder<Collider>& t);

  // The shape in the object's frame, before the object's scale.
  virtual Shape LocalShape() const = 0;
  // The shape and centre as the world holds them, with the object's scale applied.
  Shape ScaledShape() const;
  Vec3 ScaledCenter() const;
  // The rigid body this collider moves with: the nearest enabled one on its object or a parent.
  Rigidbody* AttachedRigidbody() const;
  // The world body carrying this collider; invalid while the collider is off.
  BodyId Body() const { return body_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsService;
  friend class PhysicsDispatch;
  BodyId body_;
  int serviceIndex_ = -1;
  // The object's components that have trigger hooks, and those hooks taken together, as of a
  // scene tree version. The first is kept here, so the usual object with one listener costs
  // an event no other memory.
  struct Listener {
    Component* component;
    unsigned hooks;
    const std::vector<std::string>* stepTags;  // null: every step
  };
  Listener firstListener_{};
  std::vector<Listener> moreListeners_;
  unsigned objectTriggerHooks_ = 0;
  uint64_t hooksVersion_ = UINT64_MAX;
};

class BoxCollider : public Collider {
  PT_COMPONENT_OF(BoxCollider, Collider)
 public:
  Vec3 size{1, 1, 1};
  static void Reflect(TypeBuilder<BoxCollider>& t);
  Shape LocalShape() const override { return Shape::Box(size); }
};

class SphereCollider : public Collider {
  PT_COMPONENT_OF(SphereCollider, Collider)
 public:
  float radius = 0.5f;
  static void Reflect(TypeBuilder<SphereCollider>& t);
  Shape LocalShape() const override { return Shape::Sphere(radius); }
};

// Upright along the object's y axis; height is the whole length, caps included.
class CapsuleCollider : public Collider {
  PT_COMPONENT_OF(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  static void Reflect(TypeBuilder<CapsuleCollider>& t);
  Shape LocalShape() const override { return Shape::Capsule(radius, height); }
};

// Upright along the object's y axis: a coin is a flat one.
class CylinderCollider : public Collider {
  PT_COMPONENT_OF(CylinderCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 1.0f;
  static void Reflect(TypeBuilder<CylinderCollider>& t);
  Shape LocalShape() const override { return Shape::Cylinder(radius, height); }
};

}  // namespace pt
