/*
 * Moves the handcuff each tick from a recorded start point toward the target's current position.
 * One timer, taken as a share of deliveryTime, drives both the horizontal blend and the height.
 * SetTarget begins a flight, OnTick advances and ends it, and isFlying gates the motion, so
 * clearing it from outside stops the handcuff in mid-air.
 */
#include "game/handcuffs/HandcuffMovementHandler.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"

namespace pt {

void HandcuffMovementHandler::Reflect(TypeBuilder<HandcuffMovementHandler>& t) {
  t.Field("deliveryTime", &HandcuffMovementHandler::deliveryTime)
      .Field("jumpCoefficient", &HandcuffMovementHandler::jumpCoefficient)
      .Field("currentCounter", &HandcuffMovementHandler::currentCounter)
      .Field("yTarget", &HandcuffMovementHandler::yTarget)
      .Field("isFlying", &HandcuffMovementHandler::isFlying)
      .Field("target", &HandcuffMovementHandler::target)
      .Field("destroyAfterLand", &HandcuffMovementHandler::destroyAfterLand)
      .Field("targetSet", &HandcuffMovementHandler::targetSet)
      .Field("initialPos", &HandcuffMovementHandler::initialPos);
}

void HandcuffMovementHandler::SetTarget(SceneObject* t) {
  target = Ref<SceneObject>(t);
  isFlying = true;
  currentCounter = 0;
  // Without a target the handcuff lands where it is.
  if (!t) lastTargetPos_ = Object().Position();
  // A flight redirected before landing still has targetSet true, so this start point is the one it
  // uses.
  TakeStart();
}

void HandcuffMovementHandler::TakeStart() {
  initialPos = Object().Position();
  if (target) lastTargetPos_ = target->Position();
  // With the start at height 1, the target at 3 and jumpCoefficient 5, the apex is 8.
  yTarget = std::max(initialPos.y, lastTargetPos_.y) + jumpCoefficient;
}

void HandcuffMovementHandler::OnTick() {
  if (!isFlying) return;
  // Taken afresh on a flight's first tick, since the handcuff may have been moved after SetTarget.
  if (!targetSet) TakeStart();
  targetSet = true;
  currentCounter += GetTime().delta;
  float p = currentCounter / deliveryTime;
  // A target destroyed mid-flight is landed on where it was last seen.
  if (target) lastTargetPos_ = target->Position();
  Vec3 to = lastTargetPos_;
  SceneObject& self = Object();
  if (p >= 1) {
    targetSet = false;
    currentCounter = 0;
    self.SetPosition(to);
    self.SetLocalEulerAngles({-20, 0, 0});
    isFlying = false;
    if (destroyAfterLand) GetScene()->Destroy(self);
    return;
  }
  float w = Clamp01(p);
  // The sine is 0 at both ends and 1 halfway. At p = 0.25 it is about 0.71, so the handcuff is 71%
  // of the way up; at p = 0.75 the second blend gets 0.29, so it is 29% of the way down.
  float s = Clamp01(std::sin(p * kPi));
  float y = p <= 0.5f ? Lerp(initialPos.y, yTarget, s) : Lerp(yTarget, to.y, 1 - s);
  self.SetPosition({Lerp(initialPos.x, to.x, w), y, Lerp(initialPos.z, to.z, w)});
}

}  // namespace pt
