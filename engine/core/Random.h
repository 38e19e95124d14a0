#pragma once
// The engine's one random source, seeded once, so the same seed and input give the same run.
// The generator and the ranges are our own, not the standard library's distributions, whose
// output differs between implementations.

#include <cstdint>

namespace pt {

class Random {
 public:
  explicit Random(uint64_t seed = 12345) { Seed(seed); }
  void Seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [min, max].
  float Range(float min, float max);
  // Uniform float in [0, 1].
  float Value();
  uint64_t NextBits();

 private:
  uint64_t s_[4];
};

}  // namespace pt
