/*
 * Converts component fields to and from JSON and looks up reflected types, fields and methods by
 * name. A field's Load returns an empty string on success or a message on failure, and assigns the
 * field only once the whole value has been accepted, so a failed load leaves the old value in
 * place. Loaders of nested values can pass a message through ErrorInside, which puts a JSON
 * pointer in front of it, and SplitError takes the two apart again. Names of templates, layers and
 * objects are resolved through the LoadContext.
 */
#include "engine/core/Reflection.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace pt {

namespace {
// Writes at most budget characters of v's JSON text; stops early, never walking a whole value.
void Preview(const Json& v, std::string& out, size_t budget) {
  // The budget counts the whole of out, which the nested calls share. It is a stopping point, and
  // closing brackets or quotes can go past it; JsonTypeError trims the rest.
  if (out.size() >= budget) return;
  if (v.is_array() || v.is_object()) {
    out += v.is_array() ? '[' : '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end() && out.size() < budget; ++it) {
      if (!first) out += ", ";
      first = false;
      if (v.is_object()) out += Json(it.key()).dump() + ": ";
      Preview(*it, out, budget);
    }
    out += v.is_array() ? ']' : '}';
  } else if (v.is_string()) {
    const std::string& text = v.get_ref<const std::string&>();
    // Cutting at a byte count can split a UTF-8 character, and dump would throw on the broken half
    // without the replace handler.
    out += Json(text.substr(0, budget)).dump(-1, ' ', false, Json::error_handler_t::replace);
  } else {
    out += v.dump();
  }
}
}  // namespace

std::string JsonTypeError(const char* expected, const Json& got) {
  constexpr size_t kShown = 40;
  std::string shown;
  // One character more than is shown, so that a preview that was cut short is always longer than
  // kShown and gets its dots: 37 characters and "..." make 40.
  Preview(got, shown, kShown + 1);
  if (shown.size() > kShown) shown = shown.substr(0, kShown - 3) + "...";
  return std::string("expected ") + expected + ", got " + shown;
}

bool FiniteFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  float f = float(j.get<double>());
  // Tested after narrowing to float, since 1e300 is finite as a double but not as a float.
  if (!std::isfinite(f)) return false;
  out = f;
  return true;
}

namespace {
// Puts one more step in front of an error's path: key "items" and "/2: expected a number" give
// "/items/2: expected a number". An error with no path yet gets one of a single step. SplitError
// must run before what is read, as it fills it.
std::string ErrorBelow(const Json::json_pointer& at, const std::string& error) {
  std::string what;
  Json::json_pointer below = at / SplitError(error, what);
  return below.to_string() + ": " + what;
}
}  // namespace

std::string ErrorInside(size_t index, const std::string& error) {
  return ErrorBelow(Json::json_pointer() / index, error);
}

std::string ErrorInside(const std::string& key, const std::string& error) {
  return ErrorBelow(Json::json_pointer() / key, error);
}

Json::json_pointer SplitError(const std::string& error, std::string& what) {
  size_t colon = error.find(": ");
  if (!error.starts_with('/') || colon == std::string::npos) {
    what = error;
    return Json::json_pointer();
  }
  try {
    // Throws when a ~ in the text is not followed by 0 or 1, the two escapes JSON pointers have.
    Json::json_pointer at(error.substr(0, colon));
    what = error.substr(colon + 2);
    return at;
  } catch (const Json::parse_error&) {
    what = error;  // it only looked like a pointer: the whole text is the fault
    return Json::json_pointer();
  }
}

Json FieldTraits<bool>::Save(const bool& v, const DumpContext&) {
  return v;
}

std::string FieldTraits<bool>::Load(bool& v, const Json& j, LoadContext&) {
  if (!j.is_boolean()) return JsonTypeError("true or false", j);
  v = j.get<bool>();
  return {};
}

Json FieldTraits<int>::Save(const int& v, const DumpContext&) {
  return v;
}

std::string FieldTraits<int>::Load(int& v, const Json& j, LoadContext&) {
  if (j.is_number_integer()) {
    // Read as 64 bits so that 3000000000 is reported instead of being cut down to an int.
    long long x = j.get<long long>();
    if (x < INT32_MIN || x > INT32_MAX) return JsonTypeError("a 32-bit integer", j);
    v = int(x);
    return {};
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // Whole floats are accepted, so 3.0 loads as 3 while 2.5 is an error. The bound keeps the cast
    // within int's range.
    if (d == std::floor(d) && std::fabs(d) < 2e9) {
      v = int(d);
      return {};
    }
  }
  return JsonTypeError("an integer", j);
}

// NaN fails both comparisons and so ends up as "nan". Load takes only numbers and refuses these
// strings.
Json FieldTraits<float>::Save(const float& v, const DumpContext&) {
  // Non-finite values have no JSON form; the dump keeps them readable as strings.
  if (!std::isfinite(v)) return v > 0 ? "inf" : (v < 0 ? "-inf" : "nan");
  return v;
}

std::string FieldTraits<float>::Load(float& v, const Json& j, LoadContext&) {
  if (!j.is_number()) return JsonTypeError("a number", j);
  // The value is known to be a number here, so this failure means it is too large for a float.
  if (!FiniteFloat(j, v)) return JsonTypeError("a finite number", j);
  return {};
}

Json FieldTraits<std::string>::Save(const std::string& v, const DumpContext&) {
  return v;
}

std::string FieldTraits<std::string>::Load(std::string& v, const Json& j, LoadContext&) {
  if (!j.is_string()) return JsonTypeError("a string", j);
  v = j.get<std::string>();
  return {};
}

namespace {
// On failure out may already hold the first few numbers, so callers pass a local array and copy it
// to the field only when the error is empty.
std::string LoadFloats(const Json& j, float* out, size_t n, const char* expected) {
  if (!j.is_array() || j.size() != n) return JsonTypeError(expected, j);
  for (size_t i = 0; i < n; ++i) {
    if (!FiniteFloat(j[i], out[i])) return JsonTypeError(expected, j);
  }
  return {};
}
}  // namespace

Json FieldTraits<Vec2>::Save(const Vec2& v, const DumpContext&) {
  return Json::array({v.x, v.y});
}
std::string FieldTraits<Vec2>::Load(Vec2& v, const Json& j, LoadContext&) {
  float f[2];
  std::string err = LoadFloats(j, f, 2, "[x, y]");
  if (err.empty()) v = {f[0], f[1]};
  return err;
}

Json FieldTraits<Vec3>::Save(const Vec3& v, const DumpContext&) {
  return Json::array({v.x, v.y, v.z});
}
std::string FieldTraits<Vec3>::Load(Vec3& v, const Json& j, LoadContext&) {
  float f[3];
  std::string err = LoadFloats(j, f, 3, "[x, y, z]");
  if (err.empty()) v = {f[0], f[1], f[2]};
  return err;
}

// Written in degrees as [pitch, yaw, roll], the argument order of Quat::Euler in Load. The angles
// are read back in [0, 360), so a yaw given as -90 is dumped as about 270.
Json FieldTraits<Quat>::Save(const Quat& v, const DumpContext&) {
  Vec3 e = v.EulerAngles();
  return Json::array({e.x, e.y, e.z});
}
std::string FieldTraits<Quat>::Load(Quat& v, const Json& j, LoadContext&) {
  float f[3];
  std::string err = LoadFloats(j, f, 3, "Euler angles [x, y, z]");
  if (err.empty()) v = Quat::Euler(f[0], f[1], f[2]);
  return err;
}

Json FieldTraits<Color>::Save(const Color& v, const DumpContext&) {
  return Json::array({v.r, v.g, v.b, v.a});
}
std::string FieldTraits<Color>::Load(Color& v, const Json& j, LoadContext&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Checking every character after the # here means std::stoi below can't throw.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      auto byte = [&](size_t at) {
        return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
      };
      // "#ff8000" gives 1, 128/255 (about 0.5) and 0, with alpha 1 because only the nine-character
      // form carries its own.
      v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
      return {};
    }
    return JsonTypeError("a colour \"#rrggbb\"", j);
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha stays 1 when three numbers are given, so [1, 0, 0] loads as opaque red.
    float f[4] = {1, 1, 1, 1};
    std::string err = LoadFloats(j.size() == 3 ? Json::array({j[0], j[1], j[2]}) : j, f, j.size(),
                                 "a colour [r, g, b, a]");
    if (!err.empty()) return err;
    v = {f[0], f[1], f[2], f[3]};
    return {};
  }
  return JsonTypeError("a colour [r, g, b, a]", j);
}

Json FieldTraits<Template>::Save(const Template& v, const DumpContext&) {
  return v ? Json(v.name) : Json(nullptr);
}

std::string FieldTraits<Template>::Load(Template& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return {};
  }
  if (!j.is_string()) return JsonTypeError("a template name", j);
  std::string err;
  Template t = ctx.ResolveTemplate(j.get<std::string>(), err);
  // Failure is judged by the message, not by whether the returned template is empty.
  if (!err.empty()) return err;
  v = t;
  return {};
}

// Goes only as far as the context's layer count, so bits for layers beyond it don't appear in the
// dump.
Json FieldTraits<LayerMask>::Save(const LayerMask& v, const DumpContext& ctx) {
  Json out = Json::array();
  for (int i = 0; i < ctx.LayerCount(); ++i)
    if (v.Contains(i)) out.push_back(ctx.LayerName(i));
  return out;
}

std::string FieldTraits<LayerMask>::Load(LayerMask& v, const Json& j, LoadContext& ctx) {
  // A non-negative integer is taken as the raw bits, of which the low 32 are kept: 5 means layers
  // 0 and 2.
  if (j.is_number_unsigned()) {
    v.bits = uint32_t(j.get<uint64_t>());
    return {};
  }
  if (!j.is_array()) return JsonTypeError("a list of layer names", j);
  // Starts from no layers, because a default LayerMask holds all of them; an empty list therefore
  // loads as an empty mask. Repeated names do no harm.
  LayerMask m{0};
  for (const Json& name : j) {
    if (!name.is_string()) return JsonTypeError("a layer name", name);
    std::string err;
    int layer = ctx.ResolveLayer(name.get<std::string>(), err);
    // Must come before the shift, which is undefined for a negative count.
    if (layer < 0) return err;
    m.bits |= 1u << layer;
  }
  v = m;
  return {};
}

Json FieldTraits<Ref<SceneObject>>::Save(const Ref<SceneObject>& v, const DumpContext& ctx) {
  // A Ref to a destroyed object tests false, so it is dumped as null and PathOf is never asked
  // about it.
  return v ? Json(ctx.PathOf(*v)) : Json(nullptr);
}

std::string FieldTraits<Ref<SceneObject>>::Load(Ref<SceneObject>& v, const Json& j,
                                                LoadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return {};
  }
  if (!j.is_string()) return JsonTypeError("an object path", j);
  std::string err;
  SceneObject* o = ctx.ResolveObject(j.get<std::string>(), err);
  // The resolver may return null without a message; an empty string returned here would read as
  // success.
  if (!o) return err.empty() ? "no object at " + j.dump() : err;
  v = Ref<SceneObject>(o);
  return {};
}

void FieldTraits<Ref<SceneObject>>::Copy(const Ref<SceneObject>& src, Ref<SceneObject>& dst,
                                         const CloneMap& map) {
  // Stores what the map gives for the source's target instead of copying the Ref. Get has already
  // turned a destroyed target into null.
  dst = Ref<SceneObject>(map.Map(src.Get()));
}

// Only the object's path is written, not which component was meant; LoadComponentRef finds it
// again by the wanted type.
Json SaveComponentRef(Component* target, const DumpContext& ctx) {
  return target ? Json(ctx.PathOf(target->Object())) : Json(nullptr);
}

std::string LoadComponentRef(const Json& j, LoadContext& ctx, const TypeInfo& want,
                             Component*& out) {
  // Cleared first, so out is null after any failure. It is also null after a JSON null, which is a
  // success, so callers tell the two apart by the returned message.
  out = nullptr;
  if (j.is_null()) return {};
  if (!j.is_string()) return JsonTypeError("an object path", j);
  std::string err;
  SceneObject* o = ctx.ResolveObject(j.get<std::string>(), err);
  if (!o) return err.empty() ? "no object at " + j.dump() : err;
  // The first match in component order wins, so with two components of the wanted type on one
  // object the second can't be reached by path.
  for (const auto& c : o->Components()) {
    if (c->Type().IsA(want)) {
      out = c.get();
      return {};
    }
  }
  return "the object at " + j.dump() + " has no " + want.name;
}

// The result points into this type's own list and is valid only as long as that is; null if the
// name isn't there.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const MethodInfo& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

// Knows no types: every name gives null and an error, without asking the TypeRegistry.
const TypeInfo* LoadContext::ResolveType(std::string_view name, std::string& error) {
  error = "no component type \"" + std::string(name) + "\" here";
  return nullptr;
}

void TypeRegistry::Add(TypeInfo& info) {
  // The registry keeps the address, so info must outlive its use here. emplace leaves an existing
  // entry alone: adding the same info again is silent, while a different one under a taken name is
  // logged and the first stays.
  auto [it, added] = types_.emplace(info.name, &info);
  if (!added && it->second != &info) Log::Error("component type registered twice: " + info.name);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

// error is written only on failure and keeps its old text otherwise, so test the returned pointer.
const TypeInfo* TypeRegistry::Find(std::string_view name, std::string& error) const {
  const TypeInfo* type = Find(name);
  if (!type) error = "no component type \"" + std::string(name) + "\"";
  return type;
}

}  // namespace pt
