#pragma once
// Control paths: how bindings name the controls of our input devices.
//
//   <Keyboard>/NAME        a key: "a".."z", "0".."9", "space", "enter", "escape", "tab",
//                          "backspace", "left", "right", "up", "down", "f1".."f12",
//                          "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt",
//                          "rightAlt", "minus", "equals", "comma", "period", "slash"
//   <Touch>/press          the primary touch is down (a button)
//   <Touch>/position       the primary touch position, screen pixels from the bottom left (2-D)
//   <VirtualStick>/stick   the virtual stick that the on-screen joystick and the scripted
//                          `stick` lines feed (2-D, length at most 1)
//
// Names are case-sensitive. A path that names no control is a content error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pt {

enum class InputDevice : uint8_t { Keyboard, Touch, Virtual };

// One resolved control of a device; cheap to copy and compare.
struct InputControl {
  InputDevice device = InputDevice::Keyboard;
  uint16_t index = 0;
  constexpr bool operator==(const InputControl&) const = default;
};

// Touch control indices.
inline constexpr uint16_t kTouchPress = 0;
inline constexpr uint16_t kTouchPosition = 1;

// Actuation at or above which a control counts as pressed.
inline constexpr float kPressPoint = 0.5f;

// The control a path names; nothing (and a sentence in *error, if given) when it names none.
std::optional<InputControl> ParseControlPath(std::string_view path, std::string* error = nullptr);
// The path of a control, as ParseControlPath reads it.
std::string ControlPathOf(InputControl control);
// True for controls whose value is 2-D (touch position, virtual sticks); the rest are buttons.
bool IsControl2D(InputControl control);

// Key index of a key name ("space", "f1"), or -1.
int KeyIndex(std::string_view name);
// Name of a key index.
std::string_view KeyName(int index);
int KeyCount();
// Virtual control index of a name ("stick"), or -1.
int VirtualControlIndex(std::string_view name);
int VirtualControlCount();

}  // namespace pt
