/*
 * Resolves virtual control paths once, when they are set, and passes an on-screen control's values
 * to the runtime's InputSystem. SendValueToControl remembers the last value it delivered, and
 * OnDisable uses that to decide whether a release is still owed.
 */
#include "engine/ui/OnScreenControl.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace pt {

VirtualControlPath::VirtualControlPath(std::string p) : path(std::move(p)) {
  // Parses the member, since p has already been moved from.
  control = ParseControlPath(path);
  // A valid path on another device counts as naming no control.
  if (control && control->device != InputDevice::Virtual) control.reset();
}

Json FieldTraits<VirtualControlPath>::Save(const VirtualControlPath& v, const DumpContext&) {
  return v.path;
}

std::string FieldTraits<VirtualControlPath>::Load(VirtualControlPath& v, const Json& j,
                                                  LoadContext&) {
  if (!j.is_string()) return JsonTypeError("a virtual control path", j);
  VirtualControlPath loaded(j.get<std::string>());
  if (!loaded.control)
    return "control path \"" + loaded.path + "\" names no virtual control (<VirtualStick>/stick)";
  // The target is replaced only here, so a refused path leaves its old value in place.
  v = std::move(loaded);
  return {};
}

void OnScreenControl::SendValueToControl(Vec2 value) {
  const VirtualControlPath& target = ControlPathInternal();
  if (!target.control) {
    if (!badPathReported_)
      Log::Error("on-screen control: \"" + target.path + "\" names no virtual control");
    badPathReported_ = true;
    return;
  }
  Scene* scene = GetScene();
  InputSystem* input = scene ? scene->GetRuntime().Find<InputSystem>() : nullptr;
  if (!input) return;
  input->Virtual().Send(*target.control, value);
  // Recorded only after a real send; an early return above leaves nothing new to release.
  sent_ = value;
}

void OnScreenControl::OnDisable() {
  // A stick switched off mid-drag must not leave the officer walking.
  if (!(sent_ == Vec2{})) SendValueToControl({});
}

}  // namespace pt
