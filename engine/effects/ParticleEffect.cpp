#include "engine/effects/ParticleEffect.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace pt {

void ParticleEffect::Reflect(TypeBuilder<ParticleEffect>& t) {
  t.Field("count", &ParticleEffect::count)
      .Field("lifetime", &ParticleEffect::lifetime)
      .Field("speed", &ParticleEffect::speed)
      .Field("spread", &ParticleEffect::spread)
      .Field("gravity", &ParticleEffect::gravity)
      .Field("color", &ParticleEffect::color)
      .Field("size", &ParticleEffect::size)
      .Field("playOnEnable", &ParticleEffect::playOnEnable)
      .Property("isPlaying", &ParticleEffect::IsPlaying, &ParticleEffect::SetPlaying)
      .Method("Play", &ParticleEffect::Play)
      .Method("Stop", &ParticleEffect::Stop);
}

BurstSettings ParticleEffect::Settings() const {
  BurstSettings s;
  s.count = count;
  s.lifetime = lifetime;
  s.speed = speed;
  s.spread = spread;
  s.gravity = gravity;
  s.color = color;
  s.size = size;
  return s;
}

void ParticleEffect::Play() {
  // A template has no runtime to draw a seed from, and nothing to show.
  if (!GetScene()) return;
  auto seed = static_cast<uint32_t>(GetRuntime().GetRandom().NextBits() >> 32);
  simulation_.Play(Settings(), Object().Position(), seed);
}

void ParticleEffect::SetPlaying(bool playing) {
  if (playing) {
    Play();
  } else {
    Stop();
  }
}

void ParticleEffect::OnEnable() {
  ParticleService::Join(*this);
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
  Stop();
  ParticleService::Leave(*this);
}

}  // namespace pt
