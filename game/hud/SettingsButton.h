#pragma once
// The on-screen settings button: opens the publisher's settings popup.

#include "engine/core/Component.h"

namespace pt {

class SettingsButton : public Component {
  PT_COMPONENT(SettingsButton)
 public:
  void OnPress();
  static void Reflect(TypeBuilder<SettingsButton>& t);
};

}  // namespace pt
