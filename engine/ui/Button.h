#pragma once
// A button: a click calls component methods named in content, each with an optional integer
// or string argument. In content:
//   "onClick": [{"target": "Canvas/Shop", "component": "ShopButtonsHandler",
//                "method": "UpgradeSpeed"},
//               {"target": "Canvas/Shop", "component": "Counter", "method": "Add", "int": 3}]
// The method must be registered with the component's reflection, taking the argument given.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/PointerHandler.h"

namespace pt {

// One call of a button's click.
struct ButtonCall {
  Ref<SceneObject> target;
  const TypeInfo* component = nullptr;
  const MethodInfo* method = nullptr;
  MethodArg argument;
  // Calls the method on the target's first component of the type; false (with a warning) when
  // the target or the component is gone.
  bool Invoke() const;
};

template <>
struct FieldTraits<ButtonCall> {
  static constexpr const char* kName = "button call";
  static Json Save(const ButtonCall& v, const DumpContext& ctx);
  static std::string Load(ButtonCall& v, const Json& j, LoadContext& ctx);
  static void Copy(const ButtonCall& src, ButtonCall& dst, const CloneMap& map);
};

class Button : public Component, public PointerHandler {
  PT_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<ButtonCall> onClick;

  static void Reflect(TypeBuilder<Button>& t);

  // Runs the click calls, in order, if interactable.
  void Click();
  void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace pt
