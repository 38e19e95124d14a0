#pragma once
// The one rule every walker's animator follows: "isRunning" turns on when the speed reaches
// 0.1 and off when it falls below, and is written only on those changes.

#include "engine/animation/AnimationController.h"

namespace pt {

inline constexpr float kRunningThreshold = 0.1f;

inline void FollowRunning(float speed, bool& isMoving, AnimationController* animator) {
  if (isMoving && speed < kRunningThreshold) {
    isMoving = false;
    if (animator) animator->SetBool("isRunning", false);
  } else if (!isMoving && speed >= kRunningThreshold) {
    isMoving = true;
    if (animator) animator->SetBool("isRunning", true);
  }
}

}  // namespace pt
