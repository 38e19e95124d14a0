#pragma once
// Flat materials, named, read from content/materials/*.json:
//
//   {"P": {"color": "#FF7A1A"}, "Coin": {"color": "#FFD23F", "emissive": "#3A2C00"},
//    "Arrow": {"color": [1, 0.87, 0.2], "unlit": true}}
//
// Renderers share them by pointer; swapping a renderer's material is swapping that pointer.
// Every file is read at the first lookup; a broken file adds none of its materials.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/ResourceField.h"
#include "engine/core/Math.h"

namespace pt {

class DataReader;

struct Material : Resource {
  std::string name;
  Color color;                    // lit by the directional light; alpha < 1 blends
  Color emissive = {0, 0, 0, 1};  // added after lighting (a glint on coins)
  bool unlit = false;             // drawn at its colour whatever the light (signs, arrows)
};

// The materials of one document; nullopt with the fault recorded in reader.
std::optional<std::vector<Material>> ParseMaterials(const Json& doc, DataReader& reader);

// Written in content as the material's name ("P").
template <>
struct FieldTraits<const Material*> : ResourceFieldTraits<Material, kMaterialKind> {};

// Teaches resources to load "material" by name from root/materials/*.json. Content calls it
// for every runtime it hooks up; tests without content call it directly.
void InstallRenderResources(Resources& resources);

// The material of that name from the runtime's resources; null and one warning if none.
inline const Material* LoadMaterial(Resources& resources, std::string_view name) {
  return LoadResource<Material, kMaterialKind>(resources, name);
}

}  // namespace pt
