#include "game/behaviours/Rotate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace pt {

void Rotate::OnTick() {
  SceneObject& o = Object();
  Vec3 step = eulerAngles * (speed * GetTime().delta);
  o.SetLocalRotation((o.LocalRotation() * Quat::Euler(step)).Normalized());
}

}  // namespace pt
