#pragma once
// The input system of a runtime: the devices (keyboard, primary touch, virtual controls) and
// every enabled input action. The front end and the scripted input feed the devices at any
// time; an update applies what was fed, in order, to the devices and the actions, and then runs
// the actions' callbacks. Nothing fed between two updates is lost: a press and a release in
// between still start, perform and cancel. The frame runs it twice: device input, then, after
// the interface dispatch, the values that on-screen controls sent.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputControls.h"

namespace pt {

class InputSystem;

// A change of the primary touch, in the order it was fed; the interface takes these.
struct PointerEvent {
  enum class Kind : uint8_t { Down, Move, Up };
  Kind kind = Kind::Down;
  Vec2 position;  // screen pixels from the bottom-left corner
};

class KeyboardDevice {
 public:
  // A key goes down or up. A repeat (down while down) is ignored. False for an unknown name.
  bool KeyDown(std::string_view name) { return Feed(name, 1); }
  bool KeyUp(std::string_view name) { return Feed(name, 0); }
  // The key's state as of the last Update.
  bool IsDown(std::string_view name) const;

 private:
  friend class InputSystem;
  explicit KeyboardDevice(InputSystem& system);
  bool Feed(std::string_view name, float value);
  InputSystem& system_;
  std::vector<uint8_t> down_;
};

class TouchDevice {
 public:
  // The primary touch, screen pixels from the bottom left. Down while down is a move; a
  // move while up only moves the position.
  void Down(Vec2 position);
  void Move(Vec2 position);
  void Up(Vec2 position);
  // As of the last Update.
  bool IsPressed() const { return pressed_; }
  Vec2 Position() const { return position_; }

 private:
  friend class InputSystem;
  explicit TouchDevice(InputSystem& system) : system_(system) {}
  InputSystem& system_;
  bool pressed_ = false;
  Vec2 position_;
};

class VirtualDevice {
 public:
  // Sends a value to the virtual control at path ("<VirtualStick>/stick"); false when the
  // path names no virtual control. The value reaches actions at the next Update.
  bool Send(std::string_view path, Vec2 value);
  void Send(InputControl control, Vec2 value);
  // As of the last Update.
  Vec2 Value(InputControl control) const;

 private:
  friend class InputSystem;
  explicit VirtualDevice(InputSystem& system);
  InputSystem& system_;
  std::vector<Vec2> values_;
};

class InputSystem : public FrameInput {
 public:
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  KeyboardDevice& Keyboard() { return keyboard_; }
  TouchDevice& Touch() { return touch_; }
  VirtualDevice& Virtual() { return virtual_; }
  const KeyboardDevice& Keyboard() const { return keyboard_; }
  const TouchDevice& Touch() const { return touch_; }
  const VirtualDevice& Virtual() const { return virtual_; }

  // Applies everything fed since the last update, in order, to the devices and to every
  // enabled action, then runs the callbacks of every phase change in order.
  void Update();
  // The frame's two steps. Device input is an update; the virtual controls' step applies what
  // the interface's handlers fed (on-screen controls) and keeps this frame's pointer events.
  void ReadDevices() override { Update(); }
  void ApplyVirtualControls() override;
  // The primary touch's changes applied by the frame's device input, in order.
  const std::vector<PointerEvent>& PointerEvents() const { return pointerEvents_; }

  // A control's applied value: a button's actuation in x, a 2-D control's value.
  Vec2 ControlValue(InputControl control) const;

  // Every action bound to path also reads extra (the desktop binds arrow keys and WASD
  // wherever the virtual stick is bound). False when extra cannot serve.
  bool AddBindingAlias(std::string path, InputBinding extra);

  // The enabled actions, in the order they were enabled.
  const std::vector<InputAction*>& Actions() const { return actions_; }

 private:
  friend class InputAction;
  friend class KeyboardDevice;
  friend class TouchDevice;
  friend class VirtualDevice;

  struct Fed {
    InputControl control;
    Vec2 value;
  };
  struct Pending {
    InputAction* action;  // nulled when the action leaves before its callbacks ran
    InputPhase phase;
    Vec2 value;
  };
  struct Alias {
    std::string path;
    InputBinding extra;
  };

  void Feed(InputControl control, Vec2 value) { fed_.push_back({control, value}); }
  // Applies one fed change; false when it changed nothing.
  bool Apply(const Fed& fed);
  void Run(bool newFrame);
  void EvaluateAll();
  void Register(InputAction* action);
  void Unregister(InputAction* action);

  KeyboardDevice keyboard_;
  TouchDevice touch_;
  VirtualDevice virtual_;
  std::vector<Fed> fed_, applying_;
  std::vector<InputAction*> actions_;
  std::vector<Pending> pending_;
  std::vector<PointerEvent> pointerEvents_;
  std::vector<Alias> aliases_;
  bool updating_ = false;
  bool* aliveFlag_ = nullptr;  // set while dispatching; cleared by the destructor
};

}  // namespace pt
