/*
 * Patrols an agent along tagged waypoints through the shared PatrolRoute helpers. Enabling gathers
 * the points, start hands over the speed, and the tick passes points and destPoint to Step while
 * isPatrolling holds. Disabling clears the spawner's hasSpawned flag, if the scene has a spawner.
 */
#include "game/criminals/BonusCriminalPatrol.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "game/criminals/BonusCriminalSpawner.h"
#include "game/criminals/PatrolRoute.h"

namespace pt {

void BonusCriminalPatrol::Reflect(TypeBuilder<BonusCriminalPatrol>& t) {
  t.Field("pathCode", &BonusCriminalPatrol::pathCode)
      .Field("points", &BonusCriminalPatrol::points)
      .Field("destPoint", &BonusCriminalPatrol::destPoint)
      .Field("agent", &BonusCriminalPatrol::agent)
      .Field("isPatrolling", &BonusCriminalPatrol::isPatrolling);
}

void BonusCriminalPatrol::OnCreate() {
  agent = Ref<NavAgent>(GetComponent<NavAgent>());
}

void BonusCriminalPatrol::OnEnable() {
  PatrolRoute::AppendWaypoints(*GetScene(), "PathBonus", points);
}

void BonusCriminalPatrol::OnStart() {
  isPatrolling = true;
  PatrolRoute::StartWalking(agent.Get(), kSpeed);
}

void BonusCriminalPatrol::OnTick() {
  if (isPatrolling) PatrolRoute::Step(agent.Get(), points, destPoint);
}

void BonusCriminalPatrol::OnDisable() {
  if (auto* spawner = GetScene()->FindFirst<BonusCriminalSpawner>()) spawner->hasSpawned = false;
}

// Braking is kept opposite to the flag: off while he patrols, on otherwise. Clearing the flag ends
// the waypoint steps but sends the agent no stop.
void BonusCriminalPatrol::SetIsPatrolling(bool v) {
  isPatrolling = v;
  if (agent) agent->params.autoBraking = !v;
}

}  // namespace pt
