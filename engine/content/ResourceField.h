#pragma once
// Resources by name in component fields: a field of type `const Material*` (or of a graph or a
// clip) is written in content and in the state dump as the resource's name, or null, and is
// resolved through the runtime's resources when a file loads. The runtime owns what it loaded
// for its whole life, so these pointers stay valid as long as any scene does.

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace pt {

// The resource kinds content names (the same names a scene loader's errors use).
inline constexpr char kMaterialKind[] = "material";
inline constexpr char kAnimationKind[] = "animation";
inline constexpr char kClipKind[] = "clip";

template <class T, const char* Kind>
struct ResourceFieldTraits {
  static constexpr const char* kName = Kind;
  static JsonOf<T> Save(const T* const& v, const DumpContext&) {
    return v ? JsonOf<T>(v->name) : JsonOf<T>(nullptr);
  }
  static std::string Load(const T*& v, const JsonOf<T>& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return {};
    }
    if (!j.is_string()) return JsonTypeError((std::string("a ") + Kind + " name").c_str(), j);
    std::string err;
    const Resource* found = ctx.ResolveResource(Kind, j.template get<std::string>(), err);
    if (!found) return err;
    v = static_cast<const T*>(found);
    return {};
  }
};

// Looks a resource up by name, loading it on first use; null (and one warning) if none.
template <class T, const char* Kind>
const T* LoadResource(Resources& resources, std::string_view name) {
  std::string error;
  const Resource* found = resources.Find(Kind, name, error);
  if (!found) Log::Warning(error);
  return static_cast<const T*>(found);
}

}  // namespace pt
