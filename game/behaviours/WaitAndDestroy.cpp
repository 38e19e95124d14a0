/*
 * Schedules the object's delayed removal when enabled, leaving the countdown to the scene instead
 * of ticking itself.
 */
#include "game/behaviours/WaitAndDestroy.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"

namespace pt {

void WaitAndDestroy::Reflect(TypeBuilder<WaitAndDestroy>& t) {
  t.Field("destroyTime", &WaitAndDestroy::destroyTime);
}

void WaitAndDestroy::OnEnable() {
  GetScene()->Destroy(Object(), destroyTime);
}

}  // namespace pt
