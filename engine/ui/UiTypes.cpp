/*
 * Builds the expected-value text for enum load errors and converts touch padding to and from a
 * four-number array.
 */
#include "engine/ui/UiTypes.h"

#include <nlohmann/json.hpp>

namespace pt {

std::string EnumNameList(const char* const* names, size_t count) {
  std::string out = "one of";
  for (size_t i = 0; i < count; ++i) out += std::string(i ? ", \"" : " \"") + names[i] + "\"";
  return out;
}

Json FieldTraits<TouchPadding>::Save(const TouchPadding& v, const DumpContext&) {
  return Json::array({v.left, v.bottom, v.right, v.top});
}

// Numbers are parsed into a scratch array first, so v changes only when all four of them pass.
std::string FieldTraits<TouchPadding>::Load(TouchPadding& v, const Json& j, LoadContext&) {
  float f[4];
  bool ok = j.is_array() && j.size() == 4;
  for (size_t i = 0; ok && i < 4; ++i) ok = FiniteFloat(j[i], f[i]);
  if (!ok) return JsonTypeError("[left, bottom, right, top]", j);
  v = {f[0], f[1], f[2], f[3]};
  return {};
}

}  // namespace pt
