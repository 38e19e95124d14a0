#pragma once
// Reflection: every component class lists its configurable fields, its static fields and the
// methods that content may call (delayed calls, buttons) once, in a static Reflect function.
// That one list loads content, copies templates, writes the state dump and feeds the inspector.
//
//   class Rotate : public Component {
//     PT_COMPONENT(Rotate)
//    public:
//     Vec3 rotateVector{0, 90, 0};
//     static void Reflect(TypeBuilder<Rotate>& t);
//   };
//
//   void Rotate::Reflect(TypeBuilder<Rotate>& t) {
//     t.Field("rotateVector", &Rotate::rotateVector);
//   }
//
// The body goes in the .cpp, which includes <nlohmann/json.hpp>: building the list needs the
// full JSON header, and a header that includes it costs every file that includes the header.
//
// Content finds a type by name in its runtime's TypeRegistry, where the install of the type's
// layer adds it (types.Add<Rotate>()).
//
// A field's type needs a FieldTraits specialisation: the basic types are here, engine modules
// add their own (materials, input actions) next to the type.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pt {

using Json = nlohmann::json;

// Json named through a template parameter: a template body that works on values then needs the
// full <nlohmann/json.hpp> only where it is instantiated, not wherever this header is.
template <class>
struct JsonOfImpl {
  using type = Json;
};
template <class T>
using JsonOf = typename JsonOfImpl<T>::type;

class Collider;
class Component;
struct Resource;
class SceneObject;
class Scene;
struct TypeInfo;

// A template: a scene object tree held as a model, spawned by copying. Fields of this type
// name a template by its name in content.
struct Template {
  std::string name;
  const SceneObject* root = nullptr;
  explicit operator bool() const { return root != nullptr; }
  bool operator==(const Template& o) const { return root == o.root; }
};

// What loading a field may ask of the file it comes from.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // The object at a path within the file, or null with error set.
  virtual SceneObject* ResolveObject(std::string_view path, std::string& error) = 0;
  // A template by name, or an empty one with error set.
  virtual Template ResolveTemplate(std::string_view name, std::string& error) = 0;
  // A resource of a kind ("material", "animation", "clip") by name, or null with error set.
  virtual const Resource* ResolveResource(std::string_view kind, std::string_view name,
                                          std::string& error) = 0;
  // A layer index by name, or -1 with error set.
  virtual int ResolveLayer(std::string_view name, std::string& error) = 0;
  // A component type by name (a button's call names one), or null with error set. A context
  // without a runtime knows none.
  virtual const TypeInfo* ResolveType(std::string_view name, std::string& error);
};

// What writing a field asks: the path of an object in the dump.
class DumpContext {
 public:
  virtual ~DumpContext() = default;
  virtual std::string PathOf(const SceneObject& object) const = 0;
  virtual std::string LayerName(int layer) const { return std::to_string(layer); }
  virtual int LayerCount() const { return kMaxLayers; }
};

// Maps the originals of a template copy to their copies; anything outside maps to itself.
class CloneMap {
 public:
  virtual ~CloneMap() = default;
  virtual SceneObject* Map(SceneObject* original) const = 0;
  virtual Component* Map(Component* original) const = 0;
};

// Per-type conversions. Load returns an empty string or the error ("expected a number, got
// \"fast\"").
template <class V, class = void>
struct FieldTraits;

// "expected <kind>, got <value>", the value shown cut short: a huge one is never echoed whole.
std::string JsonTypeError(const char* expected, const Json& got);
// A JSON number that is finite as a float; 1e39 is not (it would load as infinity).
bool FiniteFloat(const Json& j, float& out);

// A field's error may lead with the pointer of the value at fault below the field ("/2: expected
// a number, got ..."). ErrorInside puts an error under an item's index or a member's key;
// SplitError takes that pointer off again, leaving the rest in what.
std::string ErrorInside(size_t index, const std::string& error);
std::string ErrorInside(const std::string& key, const std::string& error);
nlohmann::json_pointer<std::string> SplitError(const std::string& error, std::string& what);

template <>
struct FieldTraits<bool> {
  static constexpr const char* kName = "bool";
  static Json Save(const bool& v, const DumpContext&);
  static std::string Load(bool& v, const Json& j, LoadContext&);
};

template <>
struct FieldTraits<int> {
  static constexpr const char* kName = "int";
  static Json Save(const int& v, const DumpContext&);
  static std::string Load(int& v, const Json& j, LoadContext&);
};

template <>
struct FieldTraits<float> {
  static constexpr const char* kName = "float";
  static Json Save(const float& v, const DumpContext&);
  static std::string Load(float& v, const Json& j, LoadContext&);
};

template <>
struct FieldTraits<std::string> {
  static constexpr const char* kName = "string";
  static Json Save(const std::string& v, const DumpContext&);
  static std::string Load(std::string& v, const Json& j, LoadContext&);
};

template <>
struct FieldTraits<Vec2> {
  static constexpr const char* kName = "Vec2";
  static Json Save(const Vec2& v, const DumpContext&);
  static std::string Load(Vec2& v, const Json& j, LoadContext&);
};

template <>
struct FieldTraits<Vec3> {
  static constexpr const char* kName = "Vec3";
  static Json Save(const Vec3& v, const DumpContext&);
  static std::string Load(Vec3& v, const Json& j, LoadContext&);
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
  static constexpr const char* kName = "rotation";
  static Json Save(const Quat& v, const DumpContext&);
  static std::string Load(Quat& v, const Json& j, LoadContext&);
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
  static constexpr const char* kName = "Color";
  static Json Save(const Color& v, const DumpContext&);
  static std::string Load(Color& v, const Json& j, LoadContext&);
};

template <>
struct FieldTraits<Template> {
  static constexpr const char* kName = "template";
  static Json Save(const Template& v, const DumpContext&);
  static std::string Load(Template& v, const Json& j, LoadContext& ctx);
};

// A layer mask is a list of layer names (or a raw integer of bits).
template <>
struct FieldTraits<LayerMask> {
  static constexpr const char* kName = "layers";
  static Json Save(const LayerMask& v, const DumpContext& ctx);
  static std::string Load(LayerMask& v, const Json& j, LoadContext& ctx);
};

// A reference to a scene object is its path within the file; null or a missing key leaves it
// empty, which is not a fault.
template <>
struct FieldTraits<Ref<SceneObject>> {
  static constexpr const char* kName = "object";
  static Json Save(const Ref<SceneObject>& v, const DumpContext& ctx);
  static std::string Load(Ref<SceneObject>& v, const Json& j, LoadContext& ctx);
  static void Copy(const Ref<SceneObject>& src, Ref<SceneObject>& dst, const CloneMap& map);
};

// Helpers for component references, defined where SceneObject is complete.
Json SaveComponentRef(Component* target, const DumpContext& ctx);
std::string LoadComponentRef(const Json& j, LoadContext& ctx, const TypeInfo& want,
                             Component*& out);

// A reference to a component is the path of its object; it takes that object's first
// component of the field's type.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr const char* kName = "component";
  static JsonOf<T> Save(const Ref<T>& v, const DumpContext& ctx) {
    return SaveComponentRef(v.Get(), ctx);
  }
  static std::string Load(Ref<T>& v, const Json& j, LoadContext& ctx) {
    Component* c = nullptr;
    std::string err = LoadComponentRef(j, ctx, T::StaticType(), c);
    if (err.empty()) v = Ref<T>(static_cast<T*>(c));
    return err;
  }
  static void Copy(const Ref<T>& src, Ref<T>& dst, const CloneMap& map) {
    dst = Ref<T>(static_cast<T*>(map.Map(src.Get())));
  }
};

// Lists of any field type.
template <class E>
struct FieldTraits<std::vector<E>> {
  static constexpr const char* kName = "list";
  static JsonOf<E> Save(const std::vector<E>& v, const DumpContext& ctx) {
    JsonOf<E> out = JsonOf<E>::array();
    for (const E& e : v) out.push_back(FieldTraits<E>::Save(e, ctx));
    return out;
  }
  static std::string Load(std::vector<E>& v, const JsonOf<E>& j, LoadContext& ctx) {
    if (!j.is_array()) return JsonTypeError("a list", j);
    std::vector<E> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string err = FieldTraits<E>::Load(out[i], j[i], ctx);
      if (!err.empty()) return ErrorInside(i, err);
    }
    v = std::move(out);
    return {};
  }
  static void Copy(const std::vector<E>& src, std::vector<E>& dst, const CloneMap& map) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) CopyField(src[i], dst[i], map);
  }
};

// Copies one field value into a template copy; references into the template follow it.
template <class V>
void CopyField(const V& src, V& dst, const CloneMap& map) {
  if constexpr (requires { FieldTraits<V>::Copy(src, dst, map); }) {
    FieldTraits<V>::Copy(src, dst, map);
  } else {
    dst = src;
  }
}

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<Json(const Component&, const DumpContext&)> save;
  // Empty string or the error, without the field's path.
  std::function<std::string(Component&, const Json&, LoadContext&)> load;
  std::function<void(const Component& src, Component& dst, const CloneMap&)> copy;
};

struct StaticFieldInfo {
  std::string name;
  std::string typeName;
  std::function<Json(const DumpContext&)> save;
  std::function<std::string(const Json&, LoadContext&)> load;
};

// The argument a button or delayed call passes: none, an integer or a string.
struct MethodArg {
  enum class Kind { None, Int, String } kind = Kind::None;
  int intValue = 0;
  std::string stringValue;
};

struct MethodInfo {
  std::string name;
  MethodArg::Kind argKind = MethodArg::Kind::None;
  std::function<void(Component&, const MethodArg&)> call;
};

// The per-frame passes over components, each calling one hook. A pass visits only the
// components whose type overrides its hook.
enum class ComponentPass { Tick, LateTick, Gui, Pause, Resume, Quit };
inline constexpr int kComponentPassCount = 6;

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::vector<FieldInfo> fields;                       // the base's fields first
  std::vector<StaticFieldInfo> statics;
  std::vector<MethodInfo> methods;  // the base's methods too
  // Checks made once a file is loaded (a method name that must exist...): "" or the fault.
  std::vector<std::function<std::string(const Component&)>> validators;
  unsigned passes = 0;  // a bit (1 << ComponentPass) for each pass hook the type overrides
  // A bit for each trigger hook the type overrides: 1 enter, 2 step, 4 exit (the physics
  // world's phase order), so trigger events pass over components that ignore them.
  unsigned triggerHooks = 0;
  // The tags of the other objects whose trigger steps the step hook answers (empty: all);
  // steps against any other object are not sent to it. Not inherited.
  std::vector<std::string> triggerStepTags;

  bool HasPass(ComponentPass p) const { return (passes >> unsigned(p)) & 1u; }
  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class V>
  TypeBuilder& Field(const char* name, V T::*member) {
    return AddField<V>(name, [member](auto& c) -> decltype(auto) { return c.*member; });
  }

  // A field of a settings struct the component holds ("speed" of NavAgent::params), listed
  // under its own name like any other.
  template <class S, class V>
  TypeBuilder& Field(const char* name, S T::*holder, V S::*member) {
    return AddField<V>(name,
                       [holder, member](auto& c) -> decltype(auto) { return (c.*holder).*member; });
  }

  // A field read and written through accessors (a property, or state kept elsewhere).
  template <class V>
  TypeBuilder& Property(const char* name, V (T::*getter)() const, void (T::*setter)(V)) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<V>::kName;
    f.save = [getter](const Component& c, const DumpContext& ctx) {
      return FieldTraits<V>::Save((static_cast<const T&>(c).*getter)(), ctx);
    };
    f.load = [setter](Component& c, const Json& j, LoadContext& ctx) {
      V v{};
      std::string err = FieldTraits<V>::Load(v, j, ctx);
      if (err.empty()) (static_cast<T&>(c).*setter)(v);
      return err;
    };
    f.copy = [getter, setter](const Component& src, Component& dst, const CloneMap& map) {
      V v{};
      CopyField((static_cast<const T&>(src).*getter)(), v, map);
      (static_cast<T&>(dst).*setter)(v);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A static field, dumped under the class name.
  template <class V>
  TypeBuilder& Static(const char* name, V* variable) {
    StaticFieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<V>::kName;
    f.save = [variable](const DumpContext& ctx) { return FieldTraits<V>::Save(*variable, ctx); };
    f.load = [variable](const Json& j, LoadContext& ctx) {
      return FieldTraits<V>::Load(*variable, j, ctx);
    };
    info_.statics.push_back(std::move(f));
    return *this;
  }

  // A check of the loaded values, run after every reference of the file is resolved.
  TypeBuilder& Validate(std::function<std::string(const T&)> check) {
    info_.validators.push_back(
        [check](const Component& c) { return check(static_cast<const T&>(c)); });
    return *this;
  }

  // The step hook does nothing for other objects than those with one of these tags, so the
  // physics sends it no others (a crowd on the ground would call it every step for nothing).
  TypeBuilder& TriggerStepTags(std::initializer_list<const char*> tags) {
    for (const char* tag : tags) info_.triggerStepTags.emplace_back(tag);
    return *this;
  }

  // A method that delayed calls and buttons may name.
  TypeBuilder& Method(const char* name, void (T::*method)()) {
    info_.methods.push_back({name, MethodArg::Kind::None, [method](Component& c, const MethodArg&) {
                               (static_cast<T&>(c).*method)();
                             }});
    return *this;
  }
  TypeBuilder& Method(const char* name, void (T::*method)(int)) {
    info_.methods.push_back(
        {name, MethodArg::Kind::Int,
         [method](Component& c, const MethodArg& a) { (static_cast<T&>(c).*method)(a.intValue); }});
    return *this;
  }
  TypeBuilder& Method(const char* name, void (T::*method)(const std::string&)) {
    info_.methods.push_back(
        {name, MethodArg::Kind::String, [method](Component& c, const MethodArg& a) {
           (static_cast<T&>(c).*method)(a.stringValue);
         }});
    return *this;
  }

 private:
  // access(component) is a reference to the field, const or not as the component is.
  template <class V, class Access>
  TypeBuilder& AddField(const char* name, Access access) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<V>::kName;
    f.save = [access](const Component& c, const DumpContext& ctx) {
      return FieldTraits<V>::Save(access(static_cast<const T&>(c)), ctx);
    };
    f.load = [access](Component& c, const Json& j, LoadContext& ctx) {
      return FieldTraits<V>::Load(access(static_cast<T&>(c)), j, ctx);
    };
    f.copy = [access](const Component& src, Component& dst, const CloneMap& map) {
      CopyField(access(static_cast<const T&>(src)), access(static_cast<T&>(dst)), map);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  TypeInfo& info_;
};

// The component types a runtime knows, by name: each layer's install adds its own, so content
// can name only the types of the layers that are installed.
class TypeRegistry {
 public:
  // A name taken by another type is a fault, logged; adding the same type again is not.
  void Add(TypeInfo& info);
  template <class T>
  void Add();
  const TypeInfo* Find(std::string_view name) const;
  // The same, with error set when no type has the name.
  const TypeInfo* Find(std::string_view name, std::string& error) const;
  // In name order, so dumps come out the same every time.
  const std::map<std::string, TypeInfo*, std::less<>>& All() const { return types_; }

 private:
  std::map<std::string, TypeInfo*, std::less<>> types_;
};

namespace detail {
// A hook the class leaves alone still has Component's type; an override has the class's own.
template <class Hook>
constexpr unsigned PassBit(ComponentPass p) {
  return std::is_same_v<Hook, void (Component::*)()> ? 0u : 1u << unsigned(p);
}

template <class Hook>
constexpr unsigned TriggerBit(unsigned bit) {
  return std::is_same_v<Hook, void (Component::*)(Collider&)> ? 0u : 1u << bit;
}

template <class T>
TypeInfo& BuildType() {
  static TypeInfo info = [] {
    TypeInfo t;
    t.name = T::kTypeName;
    using Base = typename T::ReflectBase;
    if constexpr (!std::is_same_v<Base, Component>) {
      const TypeInfo& b = Base::StaticType();
      t.base = &b;
      t.fields = b.fields;
      t.methods = b.methods;
      t.validators = b.validators;
    }
    t.passes = T::OverriddenPasses();
    t.triggerHooks = T::OverriddenTriggerHooks();
    if constexpr (!std::is_abstract_v<T>) {
      t.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    // A base's Reflect takes the base's builder, so only a class's own Reflect matches here.
    if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
      TypeBuilder<T> builder(t);
      T::Reflect(builder);
    }
    return t;
  }();
  return info;
}

}  // namespace detail

template <class T>
void TypeRegistry::Add() {
  Add(detail::BuildType<T>());
}

}  // namespace pt

// Inside a component class body. PT_COMPONENT_OF names a reflected base other than Component,
// whose fields and methods the class inherits. The pass hooks are looked up from inside the
// class, where its protected and private overrides are visible.
#define PT_COMPONENT_OF(Class, Base)                                          \
 public:                                                                      \
  using ReflectBase = Base;                                                   \
  static constexpr const char* kTypeName = #Class;                            \
  static const ::pt::TypeInfo& StaticType() {                                 \
    return ::pt::detail::BuildType<Class>();                                  \
  }                                                                           \
  const ::pt::TypeInfo& Type() const override {                               \
    return StaticType();                                                      \
  }                                                                           \
                                                                              \
 private:                                                                     \
  template <class>                                                            \
  friend ::pt::TypeInfo& ::pt::detail::BuildType();                           \
  static constexpr unsigned OverriddenPasses() {                              \
    using P = ::pt::ComponentPass;                                            \
    return ::pt::detail::PassBit<decltype(&Class::OnTick)>(P::Tick) |         \
           ::pt::detail::PassBit<decltype(&Class::OnLateTick)>(P::LateTick) | \
           ::pt::detail::PassBit<decltype(&Class::OnGui)>(P::Gui) |           \
           ::pt::detail::PassBit<decltype(&Class::OnPause)>(P::Pause) |       \
           ::pt::detail::PassBit<decltype(&Class::OnResume)>(P::Resume) |     \
           ::pt::detail::PassBit<decltype(&Class::OnQuit)>(P::Quit);          \
  }                                                                           \
  static constexpr unsigned OverriddenTriggerHooks() {                        \
    return ::pt::detail::TriggerBit<decltype(&Class::OnTriggerEnter)>(0) |    \
           ::pt::detail::TriggerBit<decltype(&Class::OnTriggerStep)>(1) |     \
           ::pt::detail::TriggerBit<decltype(&Class::OnTriggerExit)>(2);      \
  }

#define PT_COMPONENT(Class) PT_COMPONENT_OF(Class, ::pt::Component)
