#pragma once
// A particle effect on a scene object: Play sends one burst from the object's world position;
// the particles live in the world from then on (moving the object doesn't drag them), advance
// in the advance phase with the scaled frame delta, and stand still at time scale 0.
// Deactivating the object, or disabling the effect, clears it.

#include "engine/animation/AdvanceService.h"
#include "engine/core/Component.h"
#include "engine/effects/ParticleSimulation.h"

namespace pt {

class ParticleEffect : public Component {
  PT_COMPONENT(ParticleEffect)
 public:
  // What Play sends; in content its fields are the effect's own ("count", "lifetime", ...).
  BurstSettings burst;
  // Plays at every enable: hit effects shown by activating their object.
  bool playOnEnable = false;

  // A fresh burst now (one still in flight is replaced). Its spray comes from the engine's
  // random source.
  void Play();
  void Stop() { simulation_.Stop(); }
  bool IsPlaying() const { return simulation_.IsPlaying(); }
  // The state dump's "isPlaying"; setting true plays, false stops.
  void SetPlaying(bool playing);
  // What the front end draws.
  const ParticleSimulation& Simulation() const { return simulation_; }
  // Moves the particles on by dt game seconds; the scene's effects service calls it.
  void Advance(float dt) { simulation_.Advance(dt); }

  static void Reflect(TypeBuilder<ParticleEffect>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ParticleSimulation simulation_;
};

using ParticleService = AdvanceService<ParticleEffect, kEffectsOrder>;

}  // namespace pt
