/*
 * Runs the list of calls a button holds when it is clicked, and reads, writes and clones those
 * calls as data. A call pairs a target object with a component type, one of that type's reflected
 * methods and at most one argument. Loading resolves the names to type and method once, while the
 * component instance is looked up on the target at each click.
 */
#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace pt {

bool ButtonCall::Invoke() const {
  // An unset call fails silently; a missing target or component also returns false, but with a
  // warning.
  if (!component || !method) return false;
  SceneObject* object = target.Get();
  Component* c = object ? object->GetComponent(*component) : nullptr;
  if (!c) {
    Log::Warning("button: no " + component->name + " to call " + method->name + " on");
    return false;
  }
  method->call(*c, argument);
  return true;
}

Json FieldTraits<ButtonCall>::Save(const ButtonCall& v, const DumpContext& ctx) {
  Json j = {{"target", FieldTraits<Ref<SceneObject>>::Save(v.target, ctx)},
            {"component", v.component ? Json(v.component->name) : Json(nullptr)},
            {"method", v.method ? Json(v.method->name) : Json(nullptr)}};
  // The key name carries the argument's kind: Load sets the kind from whichever of the two keys it
  // finds.
  if (v.argument.kind == MethodArg::Kind::Int) j["int"] = v.argument.intValue;
  if (v.argument.kind == MethodArg::Kind::String) j["string"] = v.argument.stringValue;
  return j;
}

// Calls sit in lists, which prefix their index: the messages carry no path of their own.
std::string FieldTraits<ButtonCall>::Load(ButtonCall& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) return JsonTypeError("a call {target, component, method}", j);
  // Filled locally and moved into v only at the end, so a failed load leaves v as it was.
  ButtonCall call;
  for (const auto& [key, value] : j.items()) {
    if (key == "target") {
      std::string err = FieldTraits<Ref<SceneObject>>::Load(call.target, value, ctx);
      if (!err.empty()) return err;
    } else if (key == "component" || key == "method") {
      // Only the type is checked here. The method can be looked up only once the component is
      // known, so both names are resolved after the loop, whatever the key order.
      if (!value.is_string()) return "\"" + key + "\": " + JsonTypeError("a name", value);
    } else if (key == "int") {
      std::string err = FieldTraits<int>::Load(call.argument.intValue, value, ctx);
      if (!err.empty()) return "\"int\": " + err;
      call.argument.kind = MethodArg::Kind::Int;
    } else if (key == "string") {
      if (!value.is_string()) return "\"string\": " + JsonTypeError("a string", value);
      call.argument.stringValue = value.get<std::string>();
      call.argument.kind = MethodArg::Kind::String;
    } else {
      return "unknown key \"" + key + "\" (target, component, method, int, string)";
    }
  }
  if (j.contains("int") && j.contains("string")) return "a call takes one argument, int or string";
  if (!call.target) return "a call needs a target object";
  if (!j.contains("component") || !j.contains("method"))
    return "a call needs a component and a method";
  std::string typeName = j["component"].get<std::string>();
  std::string err;
  call.component = ctx.ResolveType(typeName, err);
  if (!call.component) return err;
  std::string methodName = j["method"].get<std::string>();
  call.method = call.component->FindMethod(methodName);
  if (!call.method) return typeName + " has no method \"" + methodName + "\"";
  if (call.method->argKind != call.argument.kind) {
    // Indexed by the argument kind, so the order must match MethodArg::Kind.
    static const char* kinds[] = {"no argument", "an int argument", "a string argument"};
    return typeName + "." + methodName + " takes " + kinds[int(call.method->argKind)] + ", given " +
           kinds[int(call.argument.kind)];
  }
  v = std::move(call);
  return {};
}

void FieldTraits<ButtonCall>::Copy(const ButtonCall& src, ButtonCall& dst, const CloneMap& map) {
  dst = src;
  // Must follow the whole assignment, which would otherwise overwrite the remapped target.
  FieldTraits<Ref<SceneObject>>::Copy(src.target, dst.target, map);
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Method("Click", &Button::Click);
}

void Button::Click() {
  if (!interactable) return;
  // A call may destroy this button: work from a copy of the list.
  std::vector<ButtonCall> calls = onClick;
  // Results are ignored, so one failed call does not stop the later ones.
  for (const ButtonCall& call : calls) call.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
  Click();
}

}  // namespace pt
