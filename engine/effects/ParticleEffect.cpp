/*
 * Exposes a particle burst as a component: Reflect publishes the burst's settings and the playback
 * controls, and Play launches the simulation from the object's world position. Enabling joins the
 * service that advances effects; disabling clears the particles and leaves it. SetPlaying turns a
 * boolean into Play or Stop.
 */
#include "engine/effects/ParticleEffect.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace pt {

void ParticleEffect::Reflect(TypeBuilder<ParticleEffect>& t) {
  using B = BurstSettings;
  t.Field("count", &ParticleEffect::burst, &B::count)
      .Field("lifetime", &ParticleEffect::burst, &B::lifetime)
      .Field("speed", &ParticleEffect::burst, &B::speed)
      .Field("spread", &ParticleEffect::burst, &B::spread)
      .Field("gravity", &ParticleEffect::burst, &B::gravity)
      .Field("color", &ParticleEffect::burst, &B::color)
      .Field("size", &ParticleEffect::burst, &B::size)
      .Field("playOnEnable", &ParticleEffect::playOnEnable)
      .Property("isPlaying", &ParticleEffect::IsPlaying, &ParticleEffect::SetPlaying)
      .Method("Play", &ParticleEffect::Play)
      .Method("Stop", &ParticleEffect::Stop);
}

void ParticleEffect::Play() {
  // A template has no runtime to draw a seed from, and nothing to show.
  if (!GetScene()) return;
  // The upper 32 bits of the draw become the seed. Each Play with a scene takes one draw from the
  // shared source, so an extra Play shifts the draws after it.
  auto seed = static_cast<uint32_t>(GetRuntime().GetRandom().NextBits() >> 32);
  simulation_.Play(burst, Object().Position(), seed);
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
