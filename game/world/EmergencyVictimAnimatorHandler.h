#pragma once
// A victim of the emergency group: it cheers once ("Celebrate") and sets off its celebration
// burst when none of its attackers is still in the group.

#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "game/world/VictimSuccesVFXTrigger.h"

namespace pt {

class EmergencyVictimAnimatorHandler : public Component {
  PT_COMPONENT(EmergencyVictimAnimatorHandler)
 public:
  std::vector<Ref<SceneObject>> enemies;  // the criminals of the same group
  std::string id;              // tag of the object whose children are the celebration effects
  bool isCelebrating = false;  // set at the cheer, never cleared

  static void Reflect(TypeBuilder<EmergencyVictimAnimatorHandler>& t);

 protected:
  void OnCreate() override;
  void OnTick() override;

 private:
  // No enemy is still a child of the group; a destroyed one counts as gone.
  bool AttackersGone() const;

  Ref<AnimationController> animator;                 // the victim's own, on it or on its model
  Ref<SceneObject> parent;                           // the emergency group, taken at creation
  Ref<VictimSuccesVFXTrigger> victimParticleEffect;  // may be absent
};

}  // namespace pt
