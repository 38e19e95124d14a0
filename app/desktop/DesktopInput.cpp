/*
 * Translates SDL events into key names and a single pointer in drawable pixels. Handle sorts each
 * event: keys go through KeyName and Key to the keyboard device, while mouse and finger positions
 * go through Pointer to the sink. The held_ table and the two down flags remember what was pressed
 * through this object, so a release passes only after its press and ReleaseAll can undo whatever
 * is still down. SetSizes has to be called before mouse or finger positions mean anything, and
 * again after each resize.
 */
#include "app/desktop/DesktopInput.h"

#include <SDL.h>

#include <string>

#include "app/MovementKeys.h"

namespace pt {

void FeedTouch(TouchDevice& touch, PointerEvent::Kind kind, Vec2 p) {
  if (kind == PointerEvent::Kind::Down) touch.Down(p);
  if (kind == PointerEvent::Kind::Move) touch.Move(p);
  if (kind == PointerEvent::Kind::Up) touch.Up(p);
}

// Until SetPointerSink replaces it, the sink feeds the game's touch device directly. held_ has one
// slot for each scancode, so a code indexes it without a lookup.
DesktopInput::DesktopInput(InputSystem& input) : input_(input), held_(SDL_NUM_SCANCODES, 0) {
  sink_ = [this](PointerEvent::Kind kind, Vec2 p) { FeedTouch(input_.Touch(), kind, p); };
}

void DesktopInput::BindMovementKeys() {
  // The qualifier is needed: the bare name would find this method, not the free function.
  pt::BindMovementKeys(input_);
}

void DesktopInput::Key(const char* name, bool down) {
  // ReleaseAll comes through here as well, so the observer also sees the releases it forces.
  if (keyObserver_) keyObserver_(name, down);
  if (down) {
    input_.Keyboard().KeyDown(name);
  } else {
    input_.Keyboard().KeyUp(name);
  }
}

void DesktopInput::SetSizes(int pointWidth, int pointHeight, int pixelWidth, int pixelHeight) {
  // At least 1, so that FromMouse never divides by zero when the window has no size.
  pointW_ = std::max(pointWidth, 1);
  pointH_ = std::max(pointHeight, 1);
  pixelW_ = std::max(pixelWidth, 1);
  pixelH_ = std::max(pixelHeight, 1);
}

// With 800 by 600 points over 1600 by 1200 pixels, the mouse at (100, 50) becomes (200, 1100):
// both axes double, and y is flipped to count from the bottom.
Vec2 DesktopInput::FromMouse(float x, float y) const {
  float sx = float(pixelW_) / float(pointW_), sy = float(pixelH_) / float(pointH_);
  return {x * sx, float(pixelH_) - y * sy};
}

// SDL numbers the letters, the digits and F1 to F12 in unbroken runs, so a subtraction indexes
// each table. The digit run ends with 0, which is why the table does too. Scancodes stand for key
// positions, so the names don't follow the keyboard layout.
const char* DesktopInput::KeyName(int scancode) {
  static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                         "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                         "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* const kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  static const char* const kF[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                   "f7", "f8", "f9", "f10", "f11", "f12"};
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return kLetters[scancode - SDL_SCANCODE_A];
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
    return kDigits[scancode - SDL_SCANCODE_1];
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return kF[scancode - SDL_SCANCODE_F1];
  switch (scancode) {
    case SDL_SCANCODE_SPACE:
      return "space";
    case SDL_SCANCODE_RETURN:
      return "enter";
    case SDL_SCANCODE_KP_ENTER:
      return "enter";
    case SDL_SCANCODE_ESCAPE:
      return "escape";
    case SDL_SCANCODE_TAB:
      return "tab";
    case SDL_SCANCODE_BACKSPACE:
      return "backspace";
    case SDL_SCANCODE_LEFT:
      return "left";
    case SDL_SCANCODE_RIGHT:
      return "right";
    case SDL_SCANCODE_UP:
      return "up";
    case SDL_SCANCODE_DOWN:
      return "down";
    case SDL_SCANCODE_LSHIFT:
      return "leftShift";
    case SDL_SCANCODE_RSHIFT:
      return "rightShift";
    case SDL_SCANCODE_LCTRL:
      return "leftCtrl";
    case SDL_SCANCODE_RCTRL:
      return "rightCtrl";
    case SDL_SCANCODE_LALT:
      return "leftAlt";
    case SDL_SCANCODE_RALT:
      return "rightAlt";
    case SDL_SCANCODE_MINUS:
      return "minus";
    case SDL_SCANCODE_EQUALS:
      return "equals";
    case SDL_SCANCODE_COMMA:
      return "comma";
    case SDL_SCANCODE_PERIOD:
      return "period";
    case SDL_SCANCODE_SLASH:
      return "slash";
    default:
      return nullptr;
  }
}

void DesktopInput::Pointer(PointerEvent::Kind kind, Vec2 p) {
  // Kept for ReleaseAll, which has no event to take a position from.
  last_ = p;
  if (sink_) sink_(kind, p);
}

bool DesktopInput::Handle(const SDL_Event& e, bool keysBlocked) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      if (e.key.repeat) return true;  // actions ignore key repeat
      int code = e.key.keysym.scancode;
      const char* name = KeyName(code);
      // An unnamed key is not input. A blocked press counts as taken but isn't marked as held, so
      // its release is ignored later.
      if (!name || (down && keysBlocked)) return name != nullptr;
      if (down) {
        held_[code] = 1;
        Key(name, true);
      } else if (held_[code]) {
        // Only a press recorded above can be released. A key up that arrives after ReleaseAll, or
        // for a press the caller kept to itself, changes nothing.
        held_[code] = 0;
        Key(name, false);
      }
      return true;
    }
    // Touches also arrive as synthesised mouse events: the finger events stand for them.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      // Mouse and finger share one pointer: while either is down, another press is swallowed.
      if (fingerDown_ || mouseDown_) return true;
      mouseDown_ = true;
      Pointer(PointerEvent::Kind::Down, FromMouse(float(e.button.x), float(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      // Motion counts only during a drag; hovering is not passed on.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      Pointer(PointerEvent::Kind::Move, FromMouse(float(e.motion.x), float(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
        return false;
      mouseDown_ = false;
      Pointer(PointerEvent::Kind::Up, FromMouse(float(e.button.x), float(e.button.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Normalised 0..1 from the top left of the window.
      Vec2 p{e.tfinger.x * float(pixelW_), (1.0f - e.tfinger.y) * float(pixelH_)};
      if (e.type == SDL_FINGERDOWN) {
        if (fingerDown_ || mouseDown_) return true;
        fingerDown_ = true;
        // Motion and lifts from other fingers are swallowed until this one lifts.
        finger_ = e.tfinger.fingerId;
        Pointer(PointerEvent::Kind::Down, p);
      } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
        bool up = e.type == SDL_FINGERUP;
        if (up) fingerDown_ = false;
        Pointer(up ? PointerEvent::Kind::Up : PointerEvent::Kind::Move, p);
      }
      return true;
    }
    default:
      return false;
  }
}

void DesktopInput::ReleaseAll() {
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    if (!held_[code]) continue;
    held_[code] = 0;
    if (const char* name = KeyName(code)) Key(name, false);
  }
  // The flags are cleared along with this Up, so the real release, should it still arrive, is not
  // sent a second time.
  if (mouseDown_ || fingerDown_) Pointer(PointerEvent::Kind::Up, last_);
  mouseDown_ = fingerDown_ = false;
}

}  // namespace pt
