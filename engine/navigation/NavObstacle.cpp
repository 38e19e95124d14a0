/*
 * Turns the component's local box into a world-space oriented box for the navmesh input, taking
 * position, scale and rotation from its object.
 */
#include "engine/navigation/NavObstacle.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMesh.h"

namespace pt {

void NavObstacle::Reflect(TypeBuilder<NavObstacle>& t) {
  t.Field("center", &NavObstacle::center)
      .Field("size", &NavObstacle::size)
      .Field("moverOnly", &NavObstacle::moverOnly);
}

void NavObstacle::AddTo(NavMeshInput& input) const {
  const SceneObject& o = Object();
  NavBox box;
  box.center = o.TransformPoint(center);
  box.halfExtents = Scale(size, o.LossyScale()) * 0.5f;
  // A mirrored object has a negative scale: size 2 at scale -3 gives a half extent of -3, made 3
  // here.
  box.halfExtents = {std::fabs(box.halfExtents.x), std::fabs(box.halfExtents.y),
                     std::fabs(box.halfExtents.z)};
  box.rotation = o.Rotation();
  box.moverOnly = moverOnly;
  input.AddBox(box);
}

}  // namespace pt
