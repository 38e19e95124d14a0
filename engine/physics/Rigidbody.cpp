#include "engine/physics/Rigidbody.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsService.h"

namespace pt {

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity);
}

// The object holds the body's pose after every step; setting it moves the body at the next
// step's sync (a teleport for a dynamic body), as any move of the object does.
Vec3 Rigidbody::Position() const {
  return Object().Position();
}
void Rigidbody::SetPosition(Vec3 position) {
  Object().SetPosition(position);
}
Quat Rigidbody::Rotation() const {
  return Object().Rotation();
}
void Rigidbody::SetRotation(Quat rotation) {
  Object().SetRotation(rotation);
}

Vec3 Rigidbody::Velocity() const {
  auto* s = GetScene() ? GetScene()->FindService<PhysicsService>() : nullptr;
  return s && body_ ? s->World().Velocity(body_) : Vec3{};
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  auto* s = GetScene() ? GetScene()->FindService<PhysicsService>() : nullptr;
  if (s && body_) s->World().SetVelocity(body_, velocity);
}

void Rigidbody::OnEnable() {
  PhysicsService::Of(*GetScene()).AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  if (auto* s = GetScene()->FindService<PhysicsService>()) s->RemoveRigidbody(*this);
}

}  // namespace pt
