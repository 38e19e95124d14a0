#pragma once
// Flies a handcuff in a short arc onto a target that may be moving: the horizontal path homes
// on the target, the height rises along a sine to jumpCoefficient above the higher end and
// falls onto the target's current height. Lands after deliveryTime, and is destroyed there if
// asked to.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace pt {

class HandcuffMovementHandler : public Component {
  PT_COMPONENT(HandcuffMovementHandler)
 public:
  float deliveryTime = 0.5f;     // seconds, every flight
  float jumpCoefficient = 5.0f;  // apex height above the higher end, world units
  bool isFlying = false;
  bool destroyAfterLand = false;  // never cleared once set

  SceneObject* Target() const { return target.Get(); }
  // Starts a flight to target from where the handcuff is now.
  void SetTarget(SceneObject* target);

  static void Reflect(TypeBuilder<HandcuffMovementHandler>& t);

 protected:
  void OnTick() override;

 private:
  // Takes the start point and the apex height from the current positions.
  void TakeStart();

  float currentCounter = 0;  // seconds flown in this flight
  float yTarget = 0;         // apex height, world
  Ref<SceneObject> target;
  bool targetSet = false;  // this flight's start point is taken
  Vec3 initialPos;
  Vec3 lastTargetPos_;  // where the target was last seen, should it vanish mid-flight
};

}  // namespace pt
