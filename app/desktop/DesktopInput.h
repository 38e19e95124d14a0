#pragma once
// SDL's keyboard, mouse and touch events turned into our input devices. The mouse acts as a
// single touch; of real touches, the first finger down is the primary touch until it lifts.
// Positions are drawable pixels from the bottom-left corner. Arrow keys and WASD drive the
// movement action wherever the virtual stick does.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"

union SDL_Event;

namespace pt {

// The pointer as the primary touch.
void FeedTouch(TouchDevice& touch, PointerEvent::Kind kind, Vec2 position);

class DesktopInput {
 public:
  // Where the pointer goes: the game's touch device unless something above it takes it.
  using PointerSink = std::function<void(PointerEvent::Kind kind, Vec2 position)>;

  explicit DesktopInput(InputSystem& input);

  // Aliases arrow keys and WASD to every action bound to the virtual stick.
  void BindMovementKeys();
  void SetPointerSink(PointerSink sink) { sink_ = std::move(sink); }
  // Told of every key the game's keyboard gets, down or up (a recording).
  void SetKeyObserver(std::function<void(const char* name, bool down)> f) {
    keyObserver_ = std::move(f);
  }
  // The window's size in points and its drawable size in pixels, for mouse coordinates.
  void SetSizes(int pointWidth, int pointHeight, int pixelWidth, int pixelHeight);

  // Takes one event; true when it was input. keysBlocked: a text field has the keyboard.
  bool Handle(const SDL_Event& event, bool keysBlocked);
  // Lets go of everything held (focus lost): keys up, the touch released.
  void ReleaseAll();

  // The key name our devices use for an SDL scancode, or null.
  static const char* KeyName(int scancode);
  // A mouse position in window points as drawable pixels from the bottom left.
  Vec2 FromMouse(float x, float y) const;

 private:
  void Pointer(PointerEvent::Kind kind, Vec2 p);
  void Key(const char* name, bool down);

  InputSystem& input_;
  PointerSink sink_;
  std::function<void(const char*, bool)> keyObserver_;
  int pointW_ = 1, pointH_ = 1, pixelW_ = 1, pixelH_ = 1;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  int64_t finger_ = 0;
  Vec2 last_;
  std::vector<uint8_t> held_;  // by scancode: keys held through us, let go of at focus loss
};

}  // namespace pt
