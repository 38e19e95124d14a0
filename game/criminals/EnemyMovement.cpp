/*
 * Steers a person's navigation agent, first as he waits or patrols and then as a follower in a
 * line. FindTargetAndFollow chooses the line and the target once, and OnTick then sends the
 * target's current position to the agent. The choice is not renewed when the line changes, so
 * RefreshNavMeshAgent has to be called after someone ahead leaves. The speed methods only change
 * agent settings and leave the target alone.
 */
#include "game/criminals/EnemyMovement.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/criminals/BonusCriminalPatrol.h"
#include "game/criminals/EmojiHandler.h"

namespace pt {

namespace {
// The officer and the two lines, found again only when an object with their tag joins or
// leaves: every criminal made and every arrest asks.
FoundTagged officerObjects{"Player"};
FoundTagged officerLines{EnemyMovement::kOfficerLineTag};
FoundTagged hirelingLines{EnemyMovement::kHirelingLineTag};
}  // namespace

void EnemyMovement::Reflect(TypeBuilder<EnemyMovement>& t) {
  t.Field("isBonusCriminal", &EnemyMovement::isBonusCriminal)
      .Field("navMeshAgent", &EnemyMovement::navMeshAgent)
      .Field("player", &EnemyMovement::player)
      .Field("criminalList", &EnemyMovement::criminalList)
      .Property("Target", &EnemyMovement::TargetRef, &EnemyMovement::SetTargetRef)
      .Property("IsDefault", &EnemyMovement::IsDefault, &EnemyMovement::SetIsDefault)
      .Field("isFollowing", &EnemyMovement::isFollowing)
      .Field("isCriminal", &EnemyMovement::isCriminal);
}

void EnemyMovement::OnCreate() {
  navMeshAgent = Ref<NavAgent>(GetComponent<NavAgent>());
  if (navMeshAgent) {
    navMeshAgent->params.radius = 0.2f;
    navMeshAgent->params.acceleration = 20;
    navMeshAgent->params.speed = isBonusCriminal ? 5.0f : 4.0f;
  }
  player = Ref<SceneObject>(officerObjects.FirstActive(*GetScene()));
  if (auto* emoji = GetComponent<EmojiHandler>()) isCriminal = emoji->isCriminal;
}

// Depends on OnCreate having filled navMeshAgent and isCriminal.
void EnemyMovement::OnEnable() {
  // A waiting criminal stands still until his arrest.
  if (isCriminal && !isBonusCriminal && navMeshAgent) navMeshAgent->SetEnabled(false);
}

void EnemyMovement::FindTargetAndFollow(SceneObject* targetObject) {
  // Undoes the switch-off from OnEnable; with the agent off a criminal could not walk after his
  // arrester.
  if (isCriminal && navMeshAgent) navMeshAgent->SetEnabled(true);
  if (navMeshAgent) navMeshAgent->params.stoppingDistance = 1;
  isDefault_ = false;
  const char* lineTag = targetObject ? kHirelingLineTag : kOfficerLineTag;
  SceneObject* line = (targetObject ? hirelingLines : officerLines).FirstActive(*GetScene());
  // Without his line he still follows, straight behind whoever arrested him.
  if (!line) Log::Warning(std::string("no object tagged \"") + lineTag + "\" for the file");
  criminalList = Ref<SceneObject>(line);
  if (line && Object().Parent() != line) Object().SetParent(line);
  // Read after SetParent, since the index must be the one in the new line. At index 3 he follows
  // Child(2); at index 0, or without a line, he follows the hireling passed in, or the officer
  // when that is null.
  int i = Object().SiblingIndex();
  if (line && i > 0) {
    target_ = Ref<SceneObject>(line->Child(i - 1));
  } else {
    target_ = targetObject ? Ref<SceneObject>(targetObject) : player;
  }
  isFollowing = true;
  // For the bonus criminal the setter also stops his own patrol, which would otherwise compete for
  // the agent's destination, and turns braking on.
  if (isBonusCriminal) SetIsFollowing(true);
}

void EnemyMovement::OnTick() {
  if (isFollowing && target_ && navMeshAgent) navMeshAgent->SetDestination(target_->Position());
}

void EnemyMovement::SetIsFollowing(bool v) {
  isFollowing = v;
  if (v && isBonusCriminal)
    if (auto* patrol = GetComponent<BonusCriminalPatrol>()) patrol->SetIsPatrolling(false);
  if (navMeshAgent) navMeshAgent->params.autoBraking = v;
}

// Someone already moved out of his line has another parent and is left alone. The null target
// means the officer's line is used.
void EnemyMovement::RefreshNavMeshAgent() {
  if (criminalList && Object().Parent() == criminalList.Get()) FindTargetAndFollow(nullptr);
}

void EnemyMovement::SetFollowSpeed() {
  if (!navMeshAgent) return;
  navMeshAgent->params.radius = 0.2f;
  navMeshAgent->params.acceleration = 20;
  navMeshAgent->params.speed = 4;
  navMeshAgent->params.autoBraking = true;
  navMeshAgent->params.stoppingDistance = 1;
}

// The stopping distance must stay below PatrolRoute's kSwitchDistance of 0.5. With the 1 used for
// following, the agent would halt before the route moved on to its next waypoint. Braking is off
// so that he does not slow down at each point.
void EnemyMovement::SetPatrolSpeed() {
  if (!navMeshAgent) return;
  navMeshAgent->params.autoBraking = false;
  navMeshAgent->params.stoppingDistance = 0.01f;
  navMeshAgent->params.speed = 2;
}

float EnemyMovement::CriminalSpeed() const {
  return navMeshAgent ? navMeshAgent->Velocity().Length() : 0;
}

}  // namespace pt
