#pragma once
// The judge's figure and cue: the figure stands frozen until a trial deliberates, and the cue
// shows while the officer has someone in his line.

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"

namespace pt {

class JudgeAnimatorController : public Component {
  PT_COMPONENT(JudgeAnimatorController)
 public:
  Ref<AnimationController> animator;   // the figure's, on the first child; found on creation
  Ref<SceneObject> criminalList;       // the officer's line; found on creation
  Ref<SceneObject> goToLineAnimation;  // the cue

  // The figure's playback speed: 0 frozen, 1 deliberating. Set by the trial.
  float AnimatorSpeed() const { return animator ? animator->Speed() : 0; }
  void SetAnimatorSpeed(float speed);

  static void Reflect(TypeBuilder<JudgeAnimatorController>& t);

 protected:
  void OnCreate() override;
  void OnTick() override;
};

}  // namespace pt
