/*
 * Registers the five fields that describe what a renderer draws, from shape to shadow, each under
 * its member name.
 */
#include "engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

namespace pt {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("shape", &MeshRenderer::shape)
      .Field("size", &MeshRenderer::size)
      .Field("center", &MeshRenderer::center)
      .Field("material", &MeshRenderer::material)
      .Field("castShadow", &MeshRenderer::castShadow);
}

}  // namespace pt
