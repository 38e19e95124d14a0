#pragma once
// The base of on-screen controls that feed a virtual input control (the floating joystick):
// the derived class names the control and decides the value; the base sends it. The value
// reaches the actions bound to that control in the same input phase.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/input/InputControls.h"

namespace pt {

// A field naming a virtual control ("<VirtualStick>/stick"), resolved to its control when it is
// set, so a drag sends without parsing. Loading refuses a path that names no virtual control.
struct VirtualControlPath {
  VirtualControlPath() = default;
  explicit VirtualControlPath(std::string path);
  std::string path;
  std::optional<InputControl> control;  // empty when the path names no virtual control
  bool operator==(const VirtualControlPath&) const = default;
};

template <>
struct FieldTraits<VirtualControlPath> {
  static constexpr const char* kName = "virtual control path";
  static Json Save(const VirtualControlPath& v, const DumpContext&);
  static std::string Load(VirtualControlPath& v, const Json& j, LoadContext&);
};

class OnScreenControl : public Component {
  PT_COMPONENT(OnScreenControl)
 public:
  // The control this one feeds.
  virtual const VirtualControlPath& ControlPathInternal() const = 0;

 protected:
  // Sends a value to the control (an error line, once, when the path names no virtual control).
  void SendValueToControl(Vec2 value);
  // A disabled control lets go: it sends zero if what it sent last was not. A derived class
  // that overrides OnDisable calls this one.
  void OnDisable() override;

 private:
  Vec2 sent_;
  bool badPathReported_ = false;
};

}  // namespace pt
