/*
 * Describes and validates the collider shapes, applies the object's scale to them, and ties each
 * collider's enabled state to the physics service. A concrete class supplies its unscaled shape
 * through LocalShape(), and ScaledShape() and ScaledCenter() turn that into world size.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/Rigidbody.h"

namespace pt {

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

namespace {
// A shape with no size collides with nothing and is a fault of the content, said at load.
std::string NoSize(const char* field, float value) {
  // NaN fails the comparison and infinity fails isfinite, so both are reported along with zero and
  // negative sizes.
  if (value > 0 && std::isfinite(value)) return {};
  return std::string(field) + ": a collider needs a size above 0, got " + std::to_string(value);
}
}  // namespace

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Field("size", &BoxCollider::size).Validate([](const BoxCollider& c) {
    std::string fault = NoSize("size/x", c.size.x);
    // Later axes are checked only while no fault is found, so the first bad one is the one
    // reported.
    if (fault.empty()) fault = NoSize("size/y", c.size.y);
    if (fault.empty()) fault = NoSize("size/z", c.size.z);
    return fault;
  });
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Field("radius", &SphereCollider::radius).Validate([](const SphereCollider& c) {
    return NoSize("radius", c.radius);
  });
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Validate([](const CapsuleCollider& c) {
        std::string fault = NoSize("radius", c.radius);
        return fault.empty() ? NoSize("height", c.height) : fault;
      });
}

void CylinderCollider::Reflect(TypeBuilder<CylinderCollider>& t) {
  t.Field("radius", &CylinderCollider::radius)
      .Field("height", &CylinderCollider::height)
      .Validate([](const CylinderCollider& c) {
        std::string fault = NoSize("radius", c.radius);
        return fault.empty() ? NoSize("height", c.height) : fault;
      });
}

namespace {
Vec3 Abs(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
}  // namespace

Shape Collider::ScaledShape() const {
  Shape s = LocalShape();
  // Mirroring must not make a size negative, so shapes take the scale's magnitude.
  Vec3 k = Abs(Object().LossyScale());
  switch (s.type) {
    case ShapeType::Box:
      s.size = Scale(s.size, k);
      break;
    case ShapeType::Sphere:
      // A sphere can't be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
      // becomes 1.5.
      s.radius *= std::max({k.x, k.y, k.z});
      break;
    case ShapeType::Capsule:
    case ShapeType::Cylinder:
      // The cross-section stays round by taking the larger of x and z, while y scales the height
      // alone. At scale (2, 3, 1), radius 0.5 and height 2 become 1 and 6.
      s.radius *= std::max(k.x, k.z);
      s.height *= k.y;
      break;
    case ShapeType::None:
      break;
  }
  return s;
}

Vec3 Collider::ScaledCenter() const {
  // The sign is kept here, unlike in ScaledShape(): on a mirrored object the centre moves to the
  // other side.
  return Scale(center, Object().LossyScale());
}

Rigidbody* Collider::AttachedRigidbody() const {
  for (SceneObject* o = &Object(); o; o = o->Parent()) {
    // A rigid body without a live world body is passed over, and the search goes on to the parent.
    if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->Body()) return rb;
  }
  return nullptr;
}

void Collider::OnEnable() {
  PhysicsService::Of(*GetScene()).AddCollider(*this);
}

void Collider::OnDisable() {
  // The service is looked up and may be null, in which case there is nothing to leave.
  if (auto* s = GetScene()->FindService<PhysicsService>()) s->RemoveCollider(*this);
}

}  // namespace pt
