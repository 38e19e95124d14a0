/*
 * Buffers device changes and turns them into action callbacks in two stages. Run first replays the
 * buffered changes one at a time into the device state, evaluating the registered actions after
 * each real change and queuing their transitions. Only then does it dispatch the queue, so
 * callbacks see the final state of the batch. Callbacks may disable actions or destroy the system
 * while the queue is being walked, which the nulled entries and the alive flag account for.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace pt {
KeyboardDevice::KeyboardDevice(InputSystem& system)
    : system_(system), down_(size_t(KeyCount()), 0) {}

// Hands the change to the system without touching down_, which Apply writes during the replay;
// IsDown therefore reports the last applied state. An unknown name feeds nothing and returns
// false.
bool KeyboardDevice::Feed(std::string_view name, float value) {
  int index = KeyIndex(name);
  if (index < 0) return false;
  system_.Feed({InputDevice::Keyboard, uint16_t(index)}, {value, 0});
  return true;
}

bool KeyboardDevice::IsDown(std::string_view name) const {
  int index = KeyIndex(name);
  return index >= 0 && down_[size_t(index)];
}

void TouchDevice::Down(Vec2 position) {
  // The position goes first because Apply stamps the Down pointer event with the stored position;
  // the other way round it would carry the previous touch's position.
  system_.Feed({InputDevice::Touch, kTouchPosition}, position);
  system_.Feed({InputDevice::Touch, kTouchPress}, {1, 0});
}

void TouchDevice::Move(Vec2 position) {
  system_.Feed({InputDevice::Touch, kTouchPosition}, position);
}

void TouchDevice::Up(Vec2 position) {
  // Still pressed at this point, so a changed position yields a Move event before the Up, and the
  // Up carries the final position.
  system_.Feed({InputDevice::Touch, kTouchPosition}, position);
  system_.Feed({InputDevice::Touch, kTouchPress}, {0, 0});
}

VirtualDevice::VirtualDevice(InputSystem& system)
    : system_(system), values_(size_t(VirtualControlCount())) {}

bool VirtualDevice::Send(std::string_view path, Vec2 value) {
  auto control = ParseControlPath(path);
  if (!control || control->device != InputDevice::Virtual) return false;
  Send(*control, value);
  return true;
}

void VirtualDevice::Send(InputControl control, Vec2 value) {
  // Apply indexes values_ without a check, so a control out of range is dropped here.
  if (control.device != InputDevice::Virtual || control.index >= values_.size()) return;
  system_.Feed(control, value);
}

Vec2 VirtualDevice::Value(InputControl control) const {
  if (control.device != InputDevice::Virtual || control.index >= values_.size()) return {};
  return values_[control.index];
}

InputSystem::InputSystem() : keyboard_(*this), touch_(*this), virtual_(*this) {}

InputSystem::~InputSystem() {
  // Tells a Run further up the stack that its members are gone.
  if (aliveFlag_) *aliveFlag_ = false;
  for (InputAction* action : actions_) action->Detach();
}

Vec2 InputSystem::ControlValue(InputControl control) const {
  switch (control.device) {
    case InputDevice::Keyboard:
      return {
          control.index < keyboard_.down_.size() && keyboard_.down_[control.index] ? 1.0f : 0.0f,
          0};
    case InputDevice::Touch:
      return control.index == kTouchPress ? Vec2{touch_.pressed_ ? 1.0f : 0.0f, 0}
                                          : touch_.position_;
    case InputDevice::Virtual:
      return virtual_.Value(control);
  }
  return {};
}

// Returns true only when the stored state changed, which is what makes Run evaluate the actions
// again. Buttons are reduced to down or up at the press point: 0.5 is down, 0.49 is up.
bool InputSystem::Apply(const Fed& fed) {
  const InputControl& c = fed.control;
  switch (c.device) {
    case InputDevice::Keyboard: {
      uint8_t down = fed.value.x >= kPressPoint ? 1 : 0;
      // Repeats arrive as a down while down: they change nothing, so they fire nothing.
      if (keyboard_.down_[c.index] == down) return false;
      keyboard_.down_[c.index] = down;
      return true;
    }
    case InputDevice::Touch:
      if (c.index == kTouchPress) {
        bool pressed = fed.value.x >= kPressPoint;
        if (pressed == touch_.pressed_) return false;
        touch_.pressed_ = pressed;
        pointerEvents_.push_back(
            {pressed ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, touch_.position_});
        return true;
      }
      if (fed.value == touch_.position_) return false;
      touch_.position_ = fed.value;
      // Without a press the position is still stored and reported as a change, but no pointer
      // event is recorded.
      if (touch_.pressed_) pointerEvents_.push_back({PointerEvent::Kind::Move, fed.value});
      return true;
    case InputDevice::Virtual:
      if (virtual_.values_[c.index] == fed.value) return false;
      virtual_.values_[c.index] = fed.value;
      return true;
  }
  return false;
}

// One evaluation yields at most two transitions per action, such as started and performed for a
// press. They are queued in registration order, not dispatched.
void InputSystem::EvaluateAll() {
  InputAction::Transition out[2];
  for (InputAction* action : actions_) {
    int n = action->Evaluate(out);
    for (int i = 0; i < n; ++i) pending_.push_back({action, out[i].phase, out[i].value});
  }
}

void InputSystem::Update() {
  Run(true);
}

// An extra pass that keeps the pointer events already collected, since Run clears them only for a
// new frame.
void InputSystem::ApplyVirtualControls() {
  // Most frames no handler sent anything: then there is nothing to apply.
  if (!fed_.empty()) Run(false);
}

void InputSystem::Run(bool newFrame) {
  if (updating_) {
    Log::Error("InputSystem::Update called from an input callback; ignored");
    return;
  }
  updating_ = true;
  if (newFrame) pointerEvents_.clear();
  pending_.clear();
  // Actions enabled since the last update may already see a value.
  EvaluateAll();
  // Replaying every change in order keeps a press and release between two updates.
  applying_.swap(fed_);
  // For a key fed 1 and then 0 in one batch, the actions are evaluated once while it is down and
  // once while it is up; a single evaluation after the loop would see only the 0.
  for (const Fed& fed : applying_)
    if (Apply(fed)) EvaluateAll();
  applying_.clear();

  // Every action holds its new state before the first callback runs.
  bool alive = true;
  aliveFlag_ = &alive;
  // The action is tested at each step because an earlier callback may have nulled a later entry
  // through Unregister.
  for (size_t i = 0; i < pending_.size(); ++i) {
    Pending p = pending_[i];
    if (p.action) p.action->Dispatch(p.phase, p.value);
    if (!alive) return;  // a callback destroyed this system
  }
  // The flag points at a local of this call, so it must be cleared before returning.
  aliveFlag_ = nullptr;
  pending_.clear();
  updating_ = false;
}

void InputSystem::Register(InputAction* action) {
  actions_.push_back(action);
}

void InputSystem::Unregister(InputAction* action) {
  // Entries are nulled rather than erased, so the positions Run is stepping through do not shift.
  std::erase(actions_, action);
  // A disabled or destroyed action gets none of the callbacks still queued for it.
  for (Pending& p : pending_)
    if (p.action == action) p.action = nullptr;
}

bool InputSystem::AddBindingAlias(std::string path, InputBinding extra) {
  // An alias is not tied to one action type, so fitting either is enough.
  bool servesSomeAction = CheckBinding(extra, InputActionType::Button).empty() ||
                          CheckBinding(extra, InputActionType::Value2D).empty();
  if (!ParseControlPath(path) || !servesSomeAction) return false;
  aliases_.push_back({std::move(path), std::move(extra)});
  for (InputAction* action : actions_) action->Resolve();
  return true;
}

}  // namespace pt
