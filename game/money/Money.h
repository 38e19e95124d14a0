#pragma once
// A coin: thrown by a judge in a spinning arc onto its landing spot, handed to physics there,
// and worth a random amount scaled by the income level when the officer touches it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace pt {

class Random;

class Money : public Component {
  PT_COMPONENT(Money)
 public:
  float rotSpeed = 100;                  // degrees per second about the coin's own vertical axis
  std::vector<int> amount;               // base value range, smallest and largest, inclusive
  float deliveryTime = 1.0f;             // flight seconds as configured; halved on creation
  float jumpCoefficient = 2;             // apex height above the landing spot's height at take-off
  Ref<CapsuleCollider> capsuleCollider;  // off in flight, switched on at landing
  Ref<Rigidbody> rb;                     // kinematic in flight, handed to physics at landing

  // The landing spot; setting it starts the flight from wherever the coin is.
  SceneObject* Target() const { return target.Get(); }
  void SetTarget(SceneObject* landingPoint);
  // Stops the spin; reached only as the delayed call "DisableRB", a second after landing.
  void DisableRB();

  // One pickup's value: uniform in amount scaled by 1 + 0.3 per income level, each end
  // truncated toward zero. Zero without a full range.
  static int RollValue(const std::vector<int>& amount, int incomeLevel, Random& random);

  static void Reflect(TypeBuilder<Money>& t);
  static constexpr float kSpinAfterLanding = 1.0f;  // seconds
  static constexpr float kIncomeStep = 0.3f;

 protected:
  void OnCreate() override;
  void OnTick() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Ref<SceneObject> TargetRef() const { return target; }
  void SetTargetRef(Ref<SceneObject> t) { target = t; }
  void Land(Vec3 at);

  float currentCounter = 0;
  float yTarget = 0;
  bool isFlying = false;
  Ref<SceneObject> target;
  bool isRotating = true;
  bool targetSet = false;
  Vec3 initialPos;
  // Paid already: a second collider of the officer entering in the same step pays nothing.
  bool collected = false;
};

}  // namespace pt
