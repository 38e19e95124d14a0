#pragma once
// Lifts a building's roof while the officer is inside or behind the building (its own trigger
// volume) and while an area showcase holds on it: up over animationTime seconds on an ease-in
// curve, and back down along the same curve.

#include "engine/core/Component.h"

namespace pt {

class RoofHeightHandler : public Component {
  PT_COMPONENT(RoofHeightHandler)
 public:
  bool isIn = false;        // set by the trigger volume and by the area showcase
  float animationTime = 1;  // seconds from rest to fully raised
  float maxYPos = 30;       // raised local height
  float currentTimer = 0;   // seconds raised so far, 0..animationTime

  static void Reflect(TypeBuilder<RoofHeightHandler>& t);

 protected:
  void OnTick() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace pt
