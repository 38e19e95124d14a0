/*
 * Passes the stack's requests on to the handcuff's movement handler and pick-up collider, both
 * looked up through GetComponent. Without a movement handler the flight calls do nothing.
 */
#include "game/handcuffs/Handcuff.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace pt {

void Handcuff::Reflect(TypeBuilder<Handcuff>& t) {
  t.Field("toplandiMi", &Handcuff::toplandiMi)
      .Field("sphereMovement", &Handcuff::sphereMovement)
      .Field("boxCollider", &Handcuff::boxCollider);
}

void Handcuff::OnCreate() {
  sphereMovement = Ref<HandcuffMovementHandler>(GetComponent<HandcuffMovementHandler>());
  boxCollider = Ref<BoxCollider>(GetComponent<BoxCollider>());
}

// Only true touches the collider; passing false clears the flag but does not switch the collider
// back on.
void Handcuff::SetToplandiMi(bool v) {
  if (v) {
    if (!boxCollider) {
      Log::Info("box collider null");
      boxCollider = Ref<BoxCollider>(GetComponent<BoxCollider>());
    }
    if (boxCollider) boxCollider->SetEnabled(false);
  }
  toplandiMi = v;
}

// Looks the handler up again while the reference is empty, so the flight calls do not depend on
// OnCreate having run.
HandcuffMovementHandler* Handcuff::Movement() {
  if (!sphereMovement)
    sphereMovement = Ref<HandcuffMovementHandler>(GetComponent<HandcuffMovementHandler>());
  return sphereMovement.Get();
}

void Handcuff::SetFlightTarget(SceneObject* target) {
  if (auto* m = Movement()) m->SetTarget(target);
}

void Handcuff::DestroyAfterLand() {
  if (auto* m = Movement()) m->destroyAfterLand = true;
}

void Handcuff::CancelFlight() {
  if (auto* m = Movement()) m->isFlying = false;
}

}  // namespace pt
