#pragma once
// The officer's walking, turning and falling: the movement input steers him at full speed in
// any direction it points (plus a fixed 20 degree turn), the body turns with critically damped
// smoothing, and he falls under gravity while the mover is not grounded.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/InputAction.h"
#include "engine/physics/CharacterMover.h"

namespace pt {

class PlayerController : public Component {
  PT_COMPONENT(PlayerController)
 public:
  bool disablePlayerControl = false;  // camera showcases take control away
  Ref<CharacterMover> charController;
  InputAction joystick;  // the 2-D movement input, fed by the on-screen stick
  float speed = 1.0f;    // base walking speed, units per second
  float turnSmoothCoef = 0.1f;
  float speedIncreaseCoefficient = 0.3f;
  float turnSmoothVelocity = 0;  // degrees per second
  float vertical = 0;
  float horizontal = 0;
  Vec3 direction;
  Vec3 gravityForce;
  Vec3 currentGravityForce;
  float ABTestExtraSpeed = 1.5f;

  int SpeedUpgrade() const { return speedUpgrade_; }
  void SetSpeedUpgrade(int level) { speedUpgrade_ = level; }
  // 0 while the stick rests, 1 while it is deflected.
  float PlayerSpeed() const { return direction.Length(); }

  static void Reflect(TypeBuilder<PlayerController>& t);
  static constexpr float kHeadingOffset = 20;  // degrees added to every stick direction

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTick() override;

 private:
  void MovementStep(float dt);
  void GravityStep(float dt);
  int speedUpgrade_ = 0;
};

}  // namespace pt
