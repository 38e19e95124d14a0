#include "engine/render/Material.h"

namespace pt {

std::optional<std::vector<Material>> ParseMaterials(const Json& doc, DataReader& r) {
  if (!r.ExpectObject(doc, "")) return std::nullopt;
  std::vector<Material> out;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    std::string at = JsonPointer("", it.key());
    Material m;
    m.name = it.key();
    if (m.name.empty()) {
      r.Fail(at, "a material needs a name");
      return std::nullopt;
    }
    if (!r.ExpectObject(*it, at) || !r.OnlyKeys(*it, at, {"color", "emissive", "unlit"}) ||
        !r.Require(*it, "color", at, m.color) || !r.Read(*it, "emissive", at, m.emissive) ||
        !r.Read(*it, "unlit", at, m.unlit)) {
      return std::nullopt;
    }
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace pt
