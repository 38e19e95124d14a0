/*
 * Turns a finger drag into a knob position and a stick value. A press records its starting point,
 * each drag measures from there, and release sends zero and hides the knob. The origin m_StartPos
 * is only read here; JoystickPositioner sets it.
 */
#include "game/player/CustomStick.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace pt {

void CustomStick::Reflect(TypeBuilder<CustomStick>& t) {
  t.Field("image", &CustomStick::image)
      .Field("isTransparent", &CustomStick::isTransparent)
      .Field("m_MovementRange", &CustomStick::m_MovementRange)
      .Field("m_ControlPath", &CustomStick::m_ControlPath)
      .Field("m_StartPos", &CustomStick::m_StartPos)
      .Field("m_PointerDownPos", &CustomStick::m_PointerDownPos);
}

void CustomStick::OnCreate() {
  image = Ref<Image>(GetComponent<Image>());
  isTransparent = true;
  SetAlpha(0);
}

void CustomStick::SetAlpha(float alpha) {
  if (image) image->color = {1, 1, 1, alpha};
}

// Without a parent the screen point is returned unchanged.
Vec2 CustomStick::ParentLocal(Vec2 screen) const {
  SceneObject* parent = Object().Parent();
  Vec2 local = screen;
  if (parent) LayoutOf(*parent).ToLocal(screen, local);
  return local;
}

void CustomStick::OnPointerDown(const PointerEventData& e) {
  m_PointerDownPos = ParentLocal(e.position);
}

void CustomStick::OnDrag(const PointerEventData& e) {
  if (isTransparent) {
    SetAlpha(0.3f);
    isTransparent = false;
  }
  // With the default range of 50, a drag of 20 to the right sends 0.4, and one of 80 is held to 50
  // and sends 1.
  Vec2 offset = (ParentLocal(e.position) - m_PointerDownPos).ClampedTo(m_MovementRange);
  if (auto* rect = GetComponent<RectTransform>())
    rect->anchoredPosition = {m_StartPos.x + offset.x, m_StartPos.y + offset.y};
  SendValueToControl(offset / m_MovementRange);
}

void CustomStick::OnPointerUp(const PointerEventData&) {
  SendValueToControl({0, 0});
  // Only the alpha changes; the knob keeps its last position until something moves it.
  if (!isTransparent) {
    SetAlpha(0);
    isTransparent = true;
  }
}

}  // namespace pt
