#pragma once
// What an interface element shows: the base of images and text. A graphic is drawn while it
// is enabled and its object active; it takes presses while raycastTarget is on, whatever its
// colour's alpha, over its rectangle widened by touchPadding.

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace pt {

class Graphic : public Component {
  PT_COMPONENT(Graphic)
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  TouchPadding touchPadding;

  static void Reflect(TypeBuilder<Graphic>& t);

  // The touch area in local units from the pivot: the rectangle widened by touchPadding.
  UiRect TouchRect() const;
};

}  // namespace pt
