#include "engine/ui/UiTypes.h"

namespace pt {

std::string EnumNameList(const char* const* names, size_t count) {
  std::string out = "one of";
  for (size_t i = 0; i < count; ++i) out += std::string(i ? ", \"" : " \"") + names[i] + "\"";
  return out;
}

Json FieldTraits<TouchPadding>::Save(const TouchPadding& v, const DumpContext&) {
  return Json::array({v.left, v.bottom, v.right, v.top});
}

std::string FieldTraits<TouchPadding>::Load(TouchPadding& v, const Json& j, LoadContext&) {
  bool ok = j.is_array() && j.size() == 4;
  for (size_t i = 0; ok && i < 4; ++i) ok = j[i].is_number();
  if (!ok) return JsonTypeError("[left, bottom, right, top]", j);
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  return {};
}

}  // namespace pt
