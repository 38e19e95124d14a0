#include "engine/effects/ParticleSimulation.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace pt {

namespace {

// Uniform in [0, 1).
float Unit(std::minstd_rand& rng) {
  return static_cast<float>(rng() - std::minstd_rand::min()) /
         static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min() + 1.0);
}

// A direction within spread degrees of +y, spread evenly over the cap of the unit sphere.
Vec3 ConeDirection(std::minstd_rand& rng, float spreadDeg) {
  float cosMax = std::cos(Clamp(spreadDeg, 0.0f, 180.0f) * kDegToRad);
  float cosTheta = Lerp(1.0f, cosMax, Unit(rng));
  float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  float phi = 2.0f * kPi * Unit(rng);
  return {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
}

}  // namespace

void ParticleSimulation::Play(const BurstSettings& settings, Vec3 origin, uint32_t seed) {
  settings_ = settings;
  particles_.clear();
  if (!(settings.lifetime > 0)) return;
  int count = std::clamp(settings.count, 0, kMaxParticles);
  particles_.reserve(count);
  // minstd_rand must not start from 0.
  std::minstd_rand rng(seed % 2147483646u + 1u);
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = origin;
    p.velocity = ConeDirection(rng, settings.spread) * (settings.speed * (0.5f + 0.5f * Unit(rng)));
    p.size = settings.size;
    p.color = settings.color;
    particles_.push_back(p);
  }
}

void ParticleSimulation::Advance(float dt) {
  if (!(dt > 0)) return;
  const float life = settings_.lifetime;
  // Every particle shares the lifetime, so they die together: all at once, in order.
  if (!particles_.empty() && particles_.front().age + dt >= life) {
    particles_.clear();
    return;
  }
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= settings_.gravity * dt;
    p.position += p.velocity * dt;
    float left = Clamp01(2.0f * (1.0f - p.age / life));
    p.size = settings_.size * left;
    p.color.a = settings_.color.a * left;
  }
}

}  // namespace pt
