#pragma once

namespace pt {

// The game's fixed physics step, one a frame: what most tests advance the world by.
inline constexpr float kFixedStep = 0.02f;

}  // namespace pt
