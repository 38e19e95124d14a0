#pragma once
// A text label in its rectangle. It takes no presses unless raycastTarget is set, so labels
// over buttons and the joystick never block them.

#include <string>

#include "engine/ui/Graphic.h"

namespace pt {

class Text : public Graphic {
  PT_COMPONENT_OF(Text, Graphic)
 public:
  Text() {
    raycastTarget = false;
    color = {0, 0, 0, 1};
  }
  std::string text;
  int fontSize = 14;  // pixels at canvas scale 1
  TextAlignment alignment = TextAlignment::UpperLeft;

  static void Reflect(TypeBuilder<Text>& t);
};

}  // namespace pt
