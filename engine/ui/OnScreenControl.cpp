#include "engine/ui/OnScreenControl.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace pt {

std::string FieldTraits<VirtualControlPath>::Load(VirtualControlPath& v, const Json& j,
                                                  LoadContext&) {
  if (!j.is_string()) return JsonTypeError("a virtual control path", j);
  std::string path = j.get<std::string>();
  auto control = ParseControlPath(path);
  if (!control || control->device != InputDevice::Virtual)
    return "control path \"" + path + "\" names no virtual control (<VirtualStick>/stick)";
  v.path = std::move(path);
  return {};
}

void OnScreenControl::SendValueToControl(Vec2 value) {
  std::string path = ControlPathInternal();
  auto control = ParseControlPath(path);
  if (!control || control->device != InputDevice::Virtual) {
    if (!badPathReported_)
      Log::Error("on-screen control: \"" + path + "\" names no virtual control");
    badPathReported_ = true;
    return;
  }
  Scene* scene = GetScene();
  InputSystem* input = scene ? scene->GetRuntime().GetService<InputSystem>() : nullptr;
  if (!input) input = InputSystem::Current();
  if (!input) return;
  input->Virtual().Send(*control, value);
  sent_ = value;
}

void OnScreenControl::OnDisable() {
  // A stick switched off mid-drag must not leave the officer walking.
  if (!(sent_ == Vec2{})) SendValueToControl({});
}

}  // namespace pt
