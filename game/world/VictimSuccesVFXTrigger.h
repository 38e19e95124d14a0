#pragma once
// A victim's celebration burst: the particle effects under the object tagged id, gathered into
// particleSystems and all played in the same frame.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/effects/ParticleEffect.h"

namespace pt {

class VictimSuccesVFXTrigger : public Component {
  PT_COMPONENT(VictimSuccesVFXTrigger)
 public:
  std::vector<Ref<ParticleEffect>> particleSystems;  // only grows

  // Appends the effects of the tagged object's children, in child order, then plays every
  // effect of the list. Called once a victim starts to celebrate.
  void PlayParticleEffects(const std::string& id);

  static void Reflect(TypeBuilder<VictimSuccesVFXTrigger>& t);
};

}  // namespace pt
