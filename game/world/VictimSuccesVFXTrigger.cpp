/*
 * Finds the object with a given tag, collects the particle effects on its direct children and
 * plays them.
 */
#include "game/world/VictimSuccesVFXTrigger.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

void VictimSuccesVFXTrigger::Reflect(TypeBuilder<VictimSuccesVFXTrigger>& t) {
  t.Field("particleSystems", &VictimSuccesVFXTrigger::particleSystems)
      .Method("PlayParticleEffects", &VictimSuccesVFXTrigger::PlayParticleEffects);
}

void VictimSuccesVFXTrigger::PlayParticleEffects(const std::string& id) {
  if (SceneObject* bursts = GetScene()->FindWithTag(id)) {
    for (int i = 0; i < bursts->ChildCount(); ++i)
      if (auto* effect = bursts->Child(i)->GetComponent<ParticleEffect>())
        particleSystems.emplace_back(effect);
  }
  // Runs even when no object has the tag, so effects already in the list still play; references
  // that are no longer set are skipped.
  for (const Ref<ParticleEffect>& effect : particleSystems)
    if (effect) effect->Play();
}

}  // namespace pt
