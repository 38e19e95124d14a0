/*
 * Registers the one field MeshPart adds to MeshRenderer: its outfit.
 */
#include "engine/render/MeshPart.h"

#include <nlohmann/json.hpp>

namespace pt {

void MeshPart::Reflect(TypeBuilder<MeshPart>& t) {
  t.Field("outfit", &MeshPart::outfit);
}

}  // namespace pt
