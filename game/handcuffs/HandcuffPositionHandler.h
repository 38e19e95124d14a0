#pragma once
// The officer's handcuff stack (being built out: slots, flights, pick-ups, the debug key).

#include "engine/core/Component.h"

namespace pt {

class HandcuffPositionHandler : public Component {
  PT_COMPONENT(HandcuffPositionHandler)
 public:
  static inline int handcuffCount = 0;  // handcuffs in the officer's stack

  // The officer arrested criminal: the top handcuff flies onto him.
  void CriminalArrested(SceneObject& criminal);
  // A freshly spawned handcuff joins the top of the stack.
  void TakeHandcuff(SceneObject& handcuffObject);
  static void Reflect(TypeBuilder<HandcuffPositionHandler>& t) {
    t.Static("handcuffCount", &HandcuffPositionHandler::handcuffCount);
  }
};

}  // namespace pt
