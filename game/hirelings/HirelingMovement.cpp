/*
 * Switches the hireling between two modes: chasing the nearest criminal not yet caught, and taking
 * a full line to a judge. RefreshMovement runs on a timer and picks the mode and its target from
 * the number of children in his line; Movement then steers the agent to that target every tick.
 * Upgrade levels for speed and capacity come from the store. The lines and judges must be looked
 * up before the first decision, which OnCreate and OnEnable see to.
 */
#include "game/hirelings/HirelingMovement.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/criminals/EnemyMovement.h"
#include "game/state/ProgressKeys.h"
#include "game/state/StoredCount.h"

namespace pt {

void HirelingMovement::Reflect(TypeBuilder<HirelingMovement>& t) {
  t.Field("hirelingCriminalLine", &HirelingMovement::hirelingCriminalLine)
      .Field("playerCriminalLine", &HirelingMovement::playerCriminalLine)
      .Field("navMesh", &HirelingMovement::navMesh)
      .Field("movementRefreshTimer", &HirelingMovement::movementRefreshTimer)
      .Field("criminals", &HirelingMovement::criminals)
      .Field("nearestCriminal", &HirelingMovement::nearestCriminal)
      .Field("judgeCriminalLines", &HirelingMovement::judgeCriminalLines)
      .Field("currentCriminalLine", &HirelingMovement::currentCriminalLine)
      .Field("isLineFull", &HirelingMovement::isLineFull)
      .Field("criminalCapacity", &HirelingMovement::criminalCapacity)
      .Field("judges", &HirelingMovement::judges)
      .Field("speedIncreaseCoefficient", &HirelingMovement::speedIncreaseCoefficient)
      .Field("startSpeed", &HirelingMovement::startSpeed)
      .Field("speedUpgrade", &HirelingMovement::speedUpgrade)
      .Property("SpeedUpgrade", &HirelingMovement::SpeedUpgrade, &HirelingMovement::SetSpeedUpgrade)
      .Property("IsCriminalChase", &HirelingMovement::IsCriminalChase,
                &HirelingMovement::SetIsCriminalChase)
      .Property("IsGoingToJudge", &HirelingMovement::IsGoingToJudge,
                &HirelingMovement::SetIsGoingToJudge)
      .Method("RefreshMovement", &HirelingMovement::RefreshMovement)
      .Method("Movement", &HirelingMovement::Movement);
}

// Reaches the agent at once but is not written to the store here; with a store present, the next
// OnEnable reads the stored level again.
void HirelingMovement::SetSpeedUpgrade(int level) {
  speedUpgrade = level;
  if (navMesh) navMesh->params.speed = LevelSpeed();
}

void HirelingMovement::FindCollaborators() {
  Scene& scene = *GetScene();
  hirelingCriminalLine = Ref<SceneObject>(scene.FindWithTag(EnemyMovement::kHirelingLineTag));
  if (!hirelingCriminalLine) Log::Warning(kNoLineWarning);
  playerCriminalLine = Ref<SceneObject>(scene.FindWithTag(EnemyMovement::kOfficerLineTag));
  std::vector<LineupCriminals*> lines;
  scene.FindAll(lines);
  // OnCreate and OnEnable both come through here, so the list is emptied first or each judge line
  // would be entered twice.
  judgeCriminalLines.clear();
  for (LineupCriminals* line : lines) judgeCriminalLines.push_back(Ref<LineupCriminals>(line));
  judges = Ref<SceneObject>(scene.Find("Judges"));
  if (ProgressStore* store = GetRuntime().Find<ProgressStore>())
    speedUpgrade = StoredCount(store, ProgressKeys::kHirelingSpeed);
}

void HirelingMovement::OnCreate() {
  navMesh = Ref<NavAgent>(GetComponent<NavAgent>());
  FindCollaborators();
}

void HirelingMovement::OnEnable() {
  // One person is the base and upgrades add to it: 2 stored makes a capacity of 3.
  if (ProgressStore* store = GetRuntime().Find<ProgressStore>())
    criminalCapacity = StoredCount(store, ProgressKeys::kHirelingCapacity) + 1;
  FindCollaborators();
}

void HirelingMovement::OnStart() {
  if (navMesh) navMesh->params.speed = LevelSpeed();
  RefreshMovement();
}

void HirelingMovement::OnTick() {
  if (movementRefreshTimer <= 0) {
    movementRefreshTimer = kRefreshSeconds;
    RefreshMovement();
  } else {
    movementRefreshTimer -= GetTime().delta;
  }
  // Runs between decisions too, so the destination follows a criminal who keeps walking.
  Movement();
}

void HirelingMovement::RefreshMovement() {
  // Without his line he cannot count his catch, so he makes no decision at all.
  if (!hirelingCriminalLine) return;
  int n = hirelingCriminalLine->ChildCount();
  // isLineFull keeps him delivering until the line is empty. With a capacity of 3 he turns to the
  // judge at 3, stays on that course at 2 and 1, and chases again at 0; from there 1 and 2 still
  // mean chasing.
  if (n >= criminalCapacity) {
    isLineFull = true;
    JudgeMode();
  } else if (n == 0) {
    isLineFull = false;
    ChaseMode();
  } else if (isLineFull) {
    JudgeMode();
  } else {
    ChaseMode();
  }
}

void HirelingMovement::ChaseMode() {
  isCriminalChase = true;
  isGoingToJudge = false;
  found_.clear();
  GetScene()->FindAllWithTag("Criminal", found_);
  criminals.clear();
  for (SceneObject* c : found_) criminals.push_back(Ref<SceneObject>(c));
  // With nobody tagged, nearestCriminal keeps its last value.
  if (criminals.empty()) {
    Log::Warning(kNoCriminalWarning);
    return;
  }
  Vec3 here = Object().Position();
  float best = 999999;
  for (const Ref<SceneObject>& c : criminals) {
    if (!c) continue;
    SceneObject* parent = c->Parent();
    // Passes over those without a parent and those already in the officer's line or his own.
    if (!parent || parent == playerCriminalLine.Get() || parent == hirelingCriminalLine.Get())
      continue;
    if (judges && c->IsChildOf(*judges)) continue;
    float d = Distance(here, c->Position());
    // Strictly nearer wins, so of two at equal distance the first found is kept.
    if (d < best) {
      best = d;
      nearestCriminal = c;
    }
  }
}

void HirelingMovement::JudgeMode() {
  isCriminalChase = false;
  isGoingToJudge = true;
  // The first free judge; the first of all when every one is busy. A judge line destroyed
  // since the lookup is passed over.
  currentCriminalLine.Reset();
  // With the first line busy and the second free, the first is taken as a fallback, then replaced
  // by the second, and the search ends.
  for (const Ref<LineupCriminals>& line : judgeCriminalLines) {
    if (!line) continue;
    if (!currentCriminalLine) currentCriminalLine = line;
    if (!line->isTrialInProcess) {
      currentCriminalLine = line;
      break;
    }
  }
}

void HirelingMovement::Movement() {
  if (!navMesh) return;
  if (isGoingToJudge) {
    // With no judge line in the scene the destination stays as it was.
    if (currentCriminalLine) navMesh->SetDestination(currentCriminalLine->Object().Position());
  } else if (isCriminalChase && nearestCriminal) {
    navMesh->SetDestination(nearestCriminal->Position());
  }
}

}  // namespace pt
