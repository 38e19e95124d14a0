#pragma once
// Places the floating joystick: its knob rests at the bottom centre with a touch area widened
// over the lower screen, and each touch moves the stick's origin to where the touch began.

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/input/InputAction.h"
#include "engine/ui/RectTransform.h"
#include "game/player/CustomStick.h"

namespace pt {

class JoystickPositioner : public Component {
  PT_COMPONENT(JoystickPositioner)
 public:
  InputAction firstTouch;      // started: a touch begins
  InputAction endTouch;        // performed: the touch ends
  InputAction touchScreenPos;  // the touch's screen position, pixels
  Ref<CustomStick> stick;
  Ref<RectTransform> stickRT;

  void StartTouch();
  void EndTouch();
  static void Reflect(TypeBuilder<JoystickPositioner>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  Sequence WaitAndReadValue();
  Vec2 RestPosition() const;
  Vec2 KnobLocal(Vec2 screen) const;
};

}  // namespace pt
