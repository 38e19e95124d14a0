/*
 * Stateless helpers for walking a loop: the caller owns the point list and the current index, and
 * Step advances that index in place.
 */
#include "game/criminals/PatrolRoute.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace pt::PatrolRoute {

void AppendWaypoints(Scene& scene, std::string_view tag, std::vector<Ref<SceneObject>>& points) {
  SceneObject* route = scene.FindWithTag(tag);
  if (!route) return;
  for (SceneObject* p : route->Children()) points.push_back(Ref<SceneObject>(p));
}

void Step(NavAgent* agent, const std::vector<Ref<SceneObject>>& points, int& destPoint) {
  // Must come before the wrap below, which would otherwise divide by zero.
  if (points.empty()) {
    Log::Info("yol yok");
    return;
  }
  if (!agent) return;
  // Content may start a patrol at any index, negative too: wrap it onto the route.
  int n = int(points.size());
  // With 4 points, -1 becomes (-1 + 4) % 4 = 3, and 9 becomes (1 + 4) % 4 = 1.
  destPoint = (destPoint % n + n) % n;
  // A waypoint that no longer exists is skipped as a destination; the agent keeps its previous
  // one.
  if (const SceneObject* p = points[destPoint].Get()) agent->SetDestination(p->Position());
  if (agent->RemainingDistance() < kSwitchDistance) {
    destPoint = (destPoint + 1) % n;
    if (const SceneObject* p = points[destPoint].Get()) agent->SetDestination(p->Position());
  }
}

void StartWalking(NavAgent* agent, float speed) {
  if (!agent) return;
  agent->params.autoBraking = false;
  agent->params.stoppingDistance = 0.01f;
  agent->params.speed = speed;
}

}  // namespace pt::PatrolRoute
