#pragma once
// The face of one handcuff that the officer's stack talks to: whether it belongs to the
// officer (and so can no longer be picked up), and its flight.

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "game/handcuffs/HandcuffMovementHandler.h"

namespace pt {

class Handcuff : public Component {
  PT_COMPONENT(Handcuff)
 public:
  Ref<HandcuffMovementHandler> sphereMovement;
  Ref<BoxCollider> boxCollider;  // the one it is picked up by

  bool ToplandiMi() const { return toplandiMi; }
  // True switches the pick-up collider off for good.
  void SetToplandiMi(bool v);
  // Starts a flight to target.
  void SetFlightTarget(SceneObject* target);
  // The current flight ends in the handcuff's destruction.
  void DestroyAfterLand();
  // Stops where it is.
  void CancelFlight();

  static void Reflect(TypeBuilder<Handcuff>& t);
  static constexpr const char* kTag = "Handcuff";

 protected:
  void OnCreate() override;

 private:
  HandcuffMovementHandler* Movement();

  bool toplandiMi = false;
};

}  // namespace pt
