#pragma once
// The loop both patrols walk: re-issue the destination every frame, move on to the next
// waypoint when less than 0.5 of path is left, after the last comes the first.

#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/navigation/NavAgent.h"

namespace pt {

class Scene;
class SceneObject;

namespace PatrolRoute {
inline constexpr float kSwitchDistance = 0.5f;
// Appends the children of the object tagged tag, in child order (the list is never cleared).
void AppendWaypoints(Scene& scene, std::string_view tag, std::vector<Ref<SceneObject>>& points);
// One frame of walking; logs "yol yok" while the route is empty.
void Step(NavAgent* agent, const std::vector<Ref<SceneObject>>& points, int& destPoint);
// The settings every patrol starts with, at its own speed.
void StartWalking(NavAgent* agent, float speed);
}  // namespace PatrolRoute

}  // namespace pt
