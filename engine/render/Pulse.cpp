/*
 * Swells an object around the scale captured at start, so ticks never compound.
 */
#include "engine/render/Pulse.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace pt {

void Pulse::Reflect(TypeBuilder<Pulse>& t) {
  t.Field("amplitude", &Pulse::amplitude).Field("period", &Pulse::period);
}

void Pulse::OnStart() {
  baseScale_ = Object().LocalScale();
}

void Pulse::OnTick() {
  if (period <= 0) return;
  phase_ = std::fmod(phase_ + GetTime().delta, period);
  // Runs from 1 at phase 0 to 1 + amplitude at half a period, 1.15 by default.
  float swell = 1.0f + amplitude * 0.5f * (1.0f - std::cos(phase_ / period * 6.2831853f));
  Object().SetLocalScale(baseScale_ * swell);
}

}  // namespace pt
