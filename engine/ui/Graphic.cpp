/*
 * Gives images and text their shared fields and the padded rectangle in which they take presses.
 */
#include "engine/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace pt {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Field("touchPadding", &Graphic::touchPadding);
}

UiRect Graphic::TouchRect() const {
  UiRect r = LayoutOf(Object()).rect;
  // Padding is added in local units, so it scales with the element on screen.
  r.min -= Vec2{touchPadding.left, touchPadding.bottom};
  r.max += Vec2{touchPadding.right, touchPadding.top};
  return r;
}

}  // namespace pt
