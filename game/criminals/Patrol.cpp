/*
 * Walks an innocent around his route by handing the agent, the waypoints and the current index to
 * PatrolRoute each tick. The points are gathered on enabling, before the first step needs them.
 */
#include "game/criminals/Patrol.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "game/criminals/PatrolRoute.h"

namespace pt {

void Patrol::Reflect(TypeBuilder<Patrol>& t) {
  t.Field("pathCode", &Patrol::pathCode)
      .Field("points", &Patrol::points)
      .Field("destPoint", &Patrol::destPoint)
      .Field("agent", &Patrol::agent)
      .Field("isPatrolling", &Patrol::isPatrolling);
}

void Patrol::OnCreate() {
  agent = Ref<NavAgent>(GetComponent<NavAgent>());
}

void Patrol::OnEnable() {
  PatrolRoute::AppendWaypoints(*GetScene(), "Path" + std::to_string(pathCode), points);
}

void Patrol::OnStart() {
  isPatrolling = true;
  PatrolRoute::StartWalking(agent.Get(), kSpeed);
}

void Patrol::OnTick() {
  if (isPatrolling) PatrolRoute::Step(agent.Get(), points, destPoint);
}

// Stopping only ends the new destinations: the agent keeps its last one until something else, such
// as EnemyMovement after an arrest, sends another.
void Patrol::SetIsPatrolling(bool v) {
  isPatrolling = v;
  if (agent) agent->params.autoBraking = !v;
}

}  // namespace pt
