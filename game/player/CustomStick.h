#pragma once
// The floating joystick's knob: an on-screen control that feeds the virtual stick. A drag shows
// the knob at 30 % opacity at the origin plus the drag offset (at most movementRange) and sends
// the offset over the range; lifting the finger sends zero and hides it.

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenControl.h"
#include "engine/ui/PointerHandler.h"

namespace pt {

class CustomStick : public OnScreenControl, public PointerHandler {
  PT_COMPONENT_OF(CustomStick, OnScreenControl)
 public:
  Ref<Image> image;
  bool isTransparent = true;
  float m_MovementRange = 50;  // knob offset limit, in the knob parent's local units
  VirtualControlPath m_ControlPath;
  Vec3 m_StartPos;        // the origin, the knob's anchored position at zero offset
  Vec2 m_PointerDownPos;  // where the press began, in the parent's local units

  float movementRange() const { return m_MovementRange; }
  void movementRange(float value) { m_MovementRange = value; }
  const VirtualControlPath& ControlPathInternal() const override { return m_ControlPath; }
  std::string controlPathInternal() const { return m_ControlPath.path; }
  void controlPathInternal(std::string path) {
    m_ControlPath = VirtualControlPath(std::move(path));
  }

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  static void Reflect(TypeBuilder<CustomStick>& t);

 protected:
  void OnCreate() override;

 private:
  // A screen point in the local units of the knob parent's rectangle.
  Vec2 ParentLocal(Vec2 screen) const;
  void SetAlpha(float alpha);
};

}  // namespace pt
