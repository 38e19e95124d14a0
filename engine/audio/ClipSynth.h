#pragma once
// The pieces sounds are synthesised from: a fixed noise source, envelopes, oscillators and a
// sample buffer that ends normalised and faded. Recipes built with them give the same samples
// every time, so a clip can be made again whenever it is loaded.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace pt {

inline constexpr float kTau = 6.28318530717958647692f;

// A fixed noise source: the same clip every load.
class Noise {
 public:
  explicit Noise(uint32_t seed) : rng_(seed) {}
  float Next() {  // in [-1, 1)
    return 2.0f * static_cast<float>(rng_() - rng_.min()) / (rng_.max() - rng_.min() + 1.0f) - 1.0f;
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * 0.5f * (Next() + 1.0f); }

 private:
  std::minstd_rand rng_;
};

// An attack ramp followed by an exponential decay with time constant decay (seconds).
inline float Envelope(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

inline float Saw(float phase) {
  return 2.0f * (phase - std::floor(phase)) - 1.0f;
}
inline float Triangle(float phase) {
  return 2.0f * std::fabs(Saw(phase)) - 1.0f;
}

// A clip's samples at kClipSampleRate, written by a recipe and then finished.
struct ClipBuilder {
  std::vector<float> s;
  explicit ClipBuilder(float seconds) : s(static_cast<size_t>(seconds * kClipSampleRate)) {}
  static float Time(size_t i) { return static_cast<float>(i) / kClipSampleRate; }

  // Peak to 0.8 and a 10 ms fade at the end, so no clip clicks when it stops.
  std::vector<float> Finish();
};

}  // namespace pt
