#include "game/player/JoystickPositioner.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/ui/Screen.h"

namespace pt {

void JoystickPositioner::Reflect(TypeBuilder<JoystickPositioner>& t) {
  t.Field("firstTouch", &JoystickPositioner::firstTouch)
      .Field("endTouch", &JoystickPositioner::endTouch)
      .Field("touchScreenPos", &JoystickPositioner::touchScreenPos)
      .Field("stick", &JoystickPositioner::stick)
      .Field("stickRT", &JoystickPositioner::stickRT)
      .Method("StartTouch", &JoystickPositioner::StartTouch)
      .Method("EndTouch", &JoystickPositioner::EndTouch);
}

Vec2 JoystickPositioner::RestPosition() const {
  const Screen& screen = ScreenOf(*this);
  // The height is divided as an integer, as the layout always did.
  return KnobLocal({float(screen.width) * 0.5f, float(screen.height / 6)});
}

// Screen pixels in the units the knob is placed in (its canvas's): pixels over the canvas's
// scale, which is more than 1 on a screen of more than one pixel a point.
Vec2 JoystickPositioner::KnobLocal(Vec2 screen) const {
  const SceneObject* parent = stick ? stick->Object().Parent() : nullptr;
  Vec2 local = screen;
  if (parent) LayoutOf(*parent).ToLocal(screen, local);
  return local;
}

void JoystickPositioner::OnCreate() {
  stick = Ref<CustomStick>(GetScene()->FindFirst<CustomStick>());
  // Without a knob in the scene both references stay null, which the touch handlers check for.
  if (!stick) return;
  stickRT = Ref<RectTransform>(stick->GetComponent<RectTransform>());
  if (stickRT) stickRT->anchoredPosition = RestPosition();
  const Screen& screen = ScreenOf(*this);
  float w = float(screen.width), h = float(screen.height);
  // Presses across the whole width and up to about two thirds of the height reach the knob.
  if (stick->image) stick->image->touchPadding = {w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f};
}

void JoystickPositioner::OnEnable() {
  firstTouch.Enable(GetRuntime());
  endTouch.Enable(GetRuntime());
  touchScreenPos.Enable(GetRuntime());
}

void JoystickPositioner::OnDisable() {
  firstTouch.Disable();
  endTouch.Disable();
  touchScreenPos.Disable();
}

void JoystickPositioner::OnStart() {
  firstTouch.OnStarted([this](const InputActionEvent&) { StartTouch(); });
  endTouch.OnPerformed([this](const InputActionEvent&) { EndTouch(); });
}

void JoystickPositioner::StartTouch() {
  StartSequence(WaitAndReadValue());
}

Sequence JoystickPositioner::WaitAndReadValue() {
  co_await EndOfFrame{};
  if (!stick) co_return;
  Vec2 p = KnobLocal(touchScreenPos.ReadValue<Vec2>());
  stick->m_StartPos = {p.x, p.y, 0};
}

void JoystickPositioner::EndTouch() {
  Vec2 rest = RestPosition();
  if (!stick) return;
  // CustomStick hides the knob on release but leaves it where it was, so the origin and the knob
  // are both reset here.
  stick->m_StartPos = {rest.x, rest.y, 0};
  if (stickRT) stickRT->anchoredPosition = rest;
}

}  // namespace pt
