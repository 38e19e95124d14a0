#pragma once
// Pointer events from the interface's event system, for components that take presses (buttons,
// on-screen controls). Routing, in the input phase after the input actions:
// - a press goes to the topmost graphic under it (alpha ignored, touch padding included) on a
//   screen-space canvas, then to the nearest object from there up to its canvas that carries a
//   PointerHandler component; the topmost graphic takes the press even when nothing handles it;
// - every move of the pointer while it is down is a drag (no threshold), and the release an up,
//   both for the object that took the press, wherever the pointer is now;
// - a click follows the up when the release lands on the same object.

#include "engine/core/Math.h"

namespace pt {

struct PointerEventData {
  Vec2 position;       // screen pixels from the bottom left
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // since the previous event of this press
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) { (void)e; }
  virtual void OnDrag(const PointerEventData& e) { (void)e; }
  virtual void OnPointerUp(const PointerEventData& e) { (void)e; }
  virtual void OnPointerClick(const PointerEventData& e) { (void)e; }
};

}  // namespace pt
