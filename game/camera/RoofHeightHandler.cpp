/*
 * Raises and lowers a roof with one timer that counts up while isIn holds and down otherwise. The
 * trigger callbacks only set the flag; the tick turns the timer into a height.
 */
#include "game/camera/RoofHeightHandler.h"

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

namespace pt {

void RoofHeightHandler::Reflect(TypeBuilder<RoofHeightHandler>& t) {
  t.Field("isIn", &RoofHeightHandler::isIn)
      .Field("animationTime", &RoofHeightHandler::animationTime)
      .Field("maxYPos", &RoofHeightHandler::maxYPos)
      .Field("currentTimer", &RoofHeightHandler::currentTimer);
}

void RoofHeightHandler::OnTriggerEnter(Collider& other) {
  if (other.Object().CompareTag("Player")) isIn = true;
}

void RoofHeightHandler::OnTriggerExit(Collider& other) {
  if (other.Object().CompareTag("Player")) isIn = false;
}

void RoofHeightHandler::OnTick() {
  float dt = GetTime().delta;
  if (isIn && currentTimer < animationTime) currentTimer += dt;
  if (!isIn && currentTimer > 0) currentTimer -= dt;
  // The timer can step slightly past either end, which the clamp absorbs. A zero animationTime
  // jumps straight to an end.
  float p = animationTime > 0 ? Clamp01(currentTimer / animationTime) : (isIn ? 1.0f : 0.0f);
  SceneObject& roof = Object();
  Vec3 local = roof.LocalPosition();
  // Squaring gives the ease-in: halfway through, a maxYPos of 30 yields 7.5.
  local.y = maxYPos * p * p;
  roof.SetLocalPosition(local);
}

}  // namespace pt
