/*
 * Expands one seed into four state words and steps them once per NextBits call; the float and
 * non-empty integer ranges all draw from that one sequence, so an extra or missing draw shifts
 * everything after it.
 */
#include "engine/core/Random.h"

namespace pt {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
  for (uint64_t& s : s_) s = SplitMix(seed);
}

// xoshiro256**
uint64_t Random::NextBits() {
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first because the distance between two ints can overflow int, up to 2^32 - 1.
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = NextBits();
  while (r >= limit);
  return int(int64_t(minInclusive) + int64_t(r % span));
}

float Random::Value() {
  // The top 24 bits convert to float exactly, and dividing by 2^24 - 1 makes both 0 and 1
  // reachable.
  return float(NextBits() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

}  // namespace pt
