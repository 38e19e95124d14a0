#pragma once
// Frame time. Scaled values stand still at time scale 0; unscaled ones never do.

namespace pt {

struct Time {
  float delta = 0;           // seconds this frame, scaled; the fixed step inside fixed steps
  float unscaledDelta = 0;   // seconds this frame, unscaled
  float fixedDelta = 0.02f;  // the physics step
  float timeScale = 1;       // 0 while an advert holds the game
  double time = 0;           // scaled seconds since the scene loaded
  double unscaledTime = 0;   // unscaled seconds since launch
  long long frameCount = 0;  // frames since launch; the first frame is 1
  bool inFixedStep = false;  // true while fixed steps and their trigger callbacks run
};

}  // namespace pt
