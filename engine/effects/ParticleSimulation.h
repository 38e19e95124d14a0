#pragma once
// A burst of particles simulated on the CPU: all of them leave the origin at once in a cone
// around +y, fall under gravity, shrink and fade over the end of their life and die together.
// Driven by the delta time its owner passes, so it stands still while game time does.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace pt {

struct BurstSettings {
  int count = 20;                        // particles per burst; clamped to 0..kMaxParticles
  float lifetime = 0.8f;                 // seconds each particle lives
  float speed = 3.0f;                    // launch speed, units per second (each gets 50..100 %)
  float spread = 35.0f;                  // degrees from +y: 0 a jet straight up, 180 every way
  float gravity = 9.81f;                 // downward acceleration, units per second squared
  Color color = {1.0f, 0.85f, 0.2f, 1};  // a cheerful gold
  float size = 0.15f;                    // edge length at launch, units
};

struct Particle {
  Vec3 position;   // world units
  Vec3 velocity;   // world units per second
  float age = 0;   // seconds since launch
  float size = 0;  // current edge length: full for the first half of life, then down to 0
  Color color;     // current colour: alpha fades with the size
};

class ParticleSimulation {
 public:
  static constexpr int kMaxParticles = 4096;

  // Starts a fresh burst at origin (world), replacing any particles still alive. The seed makes
  // the spray repeatable; the caller takes it from the engine's random source.
  void Play(const BurstSettings& settings, Vec3 origin, uint32_t seed);
  // Removes every particle at once.
  void Stop() { particles_.clear(); }
  // True while any particle of the last burst is alive.
  bool IsPlaying() const { return !particles_.empty(); }
  // Moves the particles on by dt game seconds; 0 (a paused game) leaves them as they are.
  void Advance(float dt);

  std::span<const Particle> Particles() const { return particles_; }
  const BurstSettings& Settings() const { return settings_; }

 private:
  BurstSettings settings_;
  std::vector<Particle> particles_;
};

}  // namespace pt
