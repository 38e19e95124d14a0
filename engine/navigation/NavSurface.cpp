/*
 * Turns the component's local rectangle into four world-space ground corners for the navmesh
 * input.
 */
#include "engine/navigation/NavSurface.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMesh.h"

namespace pt {

void NavSurface::Reflect(TypeBuilder<NavSurface>& t) {
  t.Field("center", &NavSurface::center).Field("size", &NavSurface::size);
}

void NavSurface::AddTo(NavMeshInput& input) const {
  const SceneObject& o = Object();
  // The second component of size runs along z: a size of 10 by 4 gives hx 5 and hz 2.
  const float hx = 0.5f * size.x, hz = 0.5f * size.y;
  auto corner = [&](float x, float z) { return o.TransformPoint(center + Vec3{x, 0, z}); };
  input.AddGroundQuad(corner(-hx, -hz), corner(-hx, hz), corner(hx, hz), corner(hx, -hz));
}

}  // namespace pt
