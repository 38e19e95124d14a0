/*
 * Translates between control path text and the device and index pair that stands for a control at
 * run time. Small constant tables hold the names, and a name's position in its table is its index,
 * so parsing and printing agree as long as both read the same table. Parsing splits the path into
 * device and control, then searches the table of that device; the counts let other code size its
 * state arrays to match.
 */
#include "engine/input/InputControls.h"

#include <array>
#include <vector>

namespace pt {
namespace {

// Built on first use and never changed afterwards, so references and views into it stay valid
// until static destruction. The order fixes the indices: letters take 0 to 25, digits 26 to 35,
// "f1" to "f12" 36 to 47, and "space" starts the rest at 48.
const std::vector<std::string>& KeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (char c = 'a'; c <= 'z'; ++c) n.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) n.emplace_back(1, c);
    for (int i = 1; i <= 12; ++i) n.push_back("f" + std::to_string(i));
    for (const char* s :
         {"space",    "enter", "escape",    "tab",        "backspace", "left",      "right",
          "up",       "down",  "leftShift", "rightShift", "leftCtrl",  "rightCtrl", "leftAlt",
          "rightAlt", "minus", "equals",    "comma",      "period",    "slash"})
      n.emplace_back(s);
    return n;
  }();
  return names;
}

constexpr std::array<std::string_view, 1> kVirtualNames = {"stick"};

struct DeviceName {
  InputDevice device;
  std::string_view name;
};
constexpr std::array<DeviceName, 3> kDevices = {{{InputDevice::Keyboard, "<Keyboard>"},
                                                 {InputDevice::Touch, "<Touch>"},
                                                 {InputDevice::Virtual, "<VirtualStick>"}}};

// Lets a caller report and return in one statement; a null error drops the text.
std::optional<InputControl> Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

}  // namespace

int KeyIndex(std::string_view name) {
  const auto& names = KeyNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  return -1;
}

// The index must come from KeyIndex or lie below KeyCount. Anything else throws std::out_of_range,
// -1 included, because the cast turns it into a huge value.
std::string_view KeyName(int index) {
  return KeyNames().at(size_t(index));
}

int KeyCount() {
  return int(KeyNames().size());
}

int VirtualControlIndex(std::string_view name) {
  for (size_t i = 0; i < kVirtualNames.size(); ++i)
    if (kVirtualNames[i] == name) return int(i);
  return -1;
}

int VirtualControlCount() {
  return int(kVirtualNames.size());
}

std::optional<InputControl> ParseControlPath(std::string_view path, std::string* error) {
  // Only the first slash separates, so "<Keyboard>/a/b" looks for a key named "a/b" and fails.
  size_t slash = path.find('/');
  if (slash == std::string_view::npos)
    return Fail(error,
                "control path \"" + std::string(path) + "\" is not of the form <Device>/control");
  std::string_view device = path.substr(0, slash), control = path.substr(slash + 1);
  for (const DeviceName& d : kDevices) {
    if (d.name != device) continue;
    int index = -1;
    switch (d.device) {
      case InputDevice::Keyboard:
        index = KeyIndex(control);
        break;
      case InputDevice::Touch:
        index = control == "press" ? kTouchPress : control == "position" ? kTouchPosition : -1;
        break;
      case InputDevice::Virtual:
        index = VirtualControlIndex(control);
        break;
    }
    // Tested before the narrowing below, where -1 would become 65535.
    if (index < 0)
      return Fail(error, "control path \"" + std::string(path) + "\" names no control of " +
                             std::string(device));
    return InputControl{d.device, uint16_t(index)};
  }
  return Fail(error, "control path \"" + std::string(path) +
                         "\" names no device (<Keyboard>, <Touch>, <VirtualStick>)");
}

std::string ControlPathOf(InputControl control) {
  switch (control.device) {
    case InputDevice::Keyboard:
      return "<Keyboard>/" + std::string(KeyName(control.index));
    case InputDevice::Touch:
      return control.index == kTouchPress ? "<Touch>/press" : "<Touch>/position";
    case InputDevice::Virtual:
      return "<VirtualStick>/" + std::string(kVirtualNames.at(control.index));
  }
  return {};
}

bool IsControl2D(InputControl control) {
  return control.device == InputDevice::Virtual ||
         (control.device == InputDevice::Touch && control.index == kTouchPosition);
}

}  // namespace pt
