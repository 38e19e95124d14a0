/*
 * Turns the object by a small step each tick, scaled by frame time.
 */
#include "game/behaviours/Rotate.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace pt {

void Rotate::Reflect(TypeBuilder<Rotate>& t) {
  t.Field("speed", &Rotate::speed).Field("eulerAngles", &Rotate::eulerAngles);
}

void Rotate::OnTick() {
  SceneObject& o = Object();
  Vec3 step = eulerAngles * (speed * GetTime().delta);
  // The step multiplies on the right to act in the object's own axes; normalizing stops rounding
  // errors from building up.
  o.SetLocalRotation((o.LocalRotation() * Quat::Euler(step)).Normalized());
}

}  // namespace pt
