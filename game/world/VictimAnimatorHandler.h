#pragma once
// When a victim is freed, it cheers once ("Celebrate") and its celebration burst goes off. A
// group victim is freed when only the victims are left in its group; a beaten victim when the
// one criminal beating it has been taken more than distance away.

#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "game/world/VictimSuccesVFXTrigger.h"

namespace pt {

class VictimAnimatorHandler : public Component {
  PT_COMPONENT(VictimAnimatorHandler)
 public:
  int totalVictimCount = 0;     // victims in this victim's group
  bool beatenGuy = false;       // freed by distance from beatingGuy, not by the group emptying
  Ref<SceneObject> beatingGuy;  // the criminal beating this victim
  float distance = 1.0f;        // scene units beatingGuy must be away to free the victim
  std::string id;               // tag of the object whose children are the celebration effects
  bool isCelebrating = false;   // set at the cheer, never cleared

  static void Reflect(TypeBuilder<VictimAnimatorHandler>& t);
  static constexpr const char* kCelebrateTrigger = "Celebrate";

 protected:
  void OnCreate() override;
  void OnTick() override;

 private:
  void Celebrate();

  Ref<AnimationController> animator;                 // the victim's own, on it or on its model
  Ref<SceneObject> parent;                           // its group, taken at creation
  Ref<VictimSuccesVFXTrigger> victimParticleEffect;  // may be absent
};

}  // namespace pt
