/*
 * Moves the officer once per tick in two independent steps. MovementStep reads the stick, turns
 * the body and walks; GravityStep then adds the fall as a separate move, so falling goes on while
 * the stick rests or control is disabled. The direction left behind by MovementStep is also what
 * PlayerAnimatorController reads.
 */
#include "game/player/PlayerController.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsService.h"
#include "engine/store/ProgressStore.h"
#include "game/state/ProgressKeys.h"
#include "game/state/StoredCount.h"

namespace pt {

void PlayerController::Reflect(TypeBuilder<PlayerController>& t) {
  t.Field("disablePlayerControl", &PlayerController::disablePlayerControl)
      .Field("charController", &PlayerController::charController)
      .Field("joystick", &PlayerController::joystick)
      .Field("speed", &PlayerController::speed)
      .Field("turnSmoothCoef", &PlayerController::turnSmoothCoef)
      .Field("speedIncreaseCoefficient", &PlayerController::speedIncreaseCoefficient)
      .Property("SpeedUpgrade", &PlayerController::SpeedUpgrade, &PlayerController::SetSpeedUpgrade)
      .Field("turnSmoothVelocity", &PlayerController::turnSmoothVelocity)
      .Field("vertical", &PlayerController::vertical)
      .Field("horizontal", &PlayerController::horizontal)
      .Field("direction", &PlayerController::direction)
      .Field("gravityForce", &PlayerController::gravityForce)
      .Field("currentGravityForce", &PlayerController::currentGravityForce)
      .Field("ABTestExtraSpeed", &PlayerController::ABTestExtraSpeed);
}

void PlayerController::OnCreate() {
  gravityForce = GetScene()->Service<PhysicsService>().Gravity();
  charController = Ref<CharacterMover>(GetComponent<CharacterMover>());
  // Without a store the upgrade level keeps the value it already had.
  if (ProgressStore* store = GetRuntime().Find<ProgressStore>())
    speedUpgrade_ = StoredCount(store, ProgressKeys::kSpeed);
}

void PlayerController::OnEnable() {
  joystick.Enable(GetRuntime());
}

void PlayerController::OnDisable() {
  joystick.Disable();
}

void PlayerController::OnTick() {
  float dt = GetTime().delta;
  MovementStep(dt);
  GravityStep(dt);
}

void PlayerController::MovementStep(float dt) {
  horizontal = joystick.ReadValue<Vec2>().x;
  vertical = joystick.ReadValue<Vec2>().y;
  Vec3 raw{horizontal, 0, vertical};
  // Normalizing drops the deflection's strength, so a slight push walks as fast as a full one; the
  // threshold keeps a zero vector from being normalized.
  direction = raw.Length() < 0.00001f ? Vec3{} : raw.Normalized();
  // Clearing direction as well makes the animation see a resting officer.
  if (disablePlayerControl) {
    horizontal = vertical = 0;
    direction = {};
  }
  if (direction.Length() < 0.1f) return;

  // Angles are measured from +z towards +x, in degrees: a stick pushed right gives atan2(1, 0) =
  // 90, plus the offset 110.
  float heading = std::atan2(direction.x, direction.z) * 57.29578f + kHeadingOffset;
  SceneObject& o = Object();
  // turnSmoothVelocity carries the turning rate from one tick to the next, so it must persist
  // between calls.
  float yaw = SmoothDampAngle(o.EulerAngles().y, heading, turnSmoothVelocity, turnSmoothCoef, dt);
  o.SetRotation(Quat::Euler(0, yaw, 0));

  // The walk follows the target heading, not the smoothed yaw, so he goes the new way at once
  // while the body is still turning.
  Vec3 walk = (Quat::Euler(0, heading, 0) * Vec3::Forward()).Normalized();
  // With the default fields, level 2 gives 1.5 + 1 + 0.3 * 2 = 3.1 units per second.
  float walkSpeed = ABTestExtraSpeed + speed + speedIncreaseCoefficient * float(speedUpgrade_);
  if (charController) charController->Move(walk * walkSpeed * dt);
}

void PlayerController::GravityStep(float dt) {
  if (!charController) return;
  if (!charController->IsGrounded()) {
    // currentGravityForce acts as a velocity: it grows by gravity times dt, and is multiplied by
    // dt again to give the distance moved.
    currentGravityForce += gravityForce * dt;
    charController->Move(currentGravityForce * dt);
  } else {
    // Without this reset the next fall would begin at the speed of the last one.
    currentGravityForce = {};
  }
}

}  // namespace pt
