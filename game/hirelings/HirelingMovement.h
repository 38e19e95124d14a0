#pragma once
// The hired officer's head: every 2 s he decides whether to chase the nearest free criminal or
// to walk his catch to a judge, and every frame he steers his agent there. He arrests by
// standing in a person's trigger volume (CriminalArrestHandler) and delivers by walking into
// a judge's zone (LineupCriminals); he calls neither himself.

#include <vector>

#include "engine/core/Component.h"
#include "engine/navigation/NavAgent.h"
#include "game/justice/LineupCriminals.h"

namespace pt {

class HirelingMovement : public Component {
  PT_COMPONENT(HirelingMovement)
 public:
  Ref<SceneObject> hirelingCriminalLine;  // tag "Criminals (Hireling)": whom he carries
  Ref<SceneObject> playerCriminalLine;    // tag "Criminals": the officer's catch, not chased
  Ref<NavAgent> navMesh;
  float movementRefreshTimer = 2.0f;        // seconds to the next decision
  std::vector<Ref<SceneObject>> criminals;  // tag "Criminal", found at the last decision
  Ref<SceneObject> nearestCriminal;         // the chase target
  std::vector<Ref<LineupCriminals>> judgeCriminalLines;  // every judge line, in scene order
  Ref<LineupCriminals> currentCriminalLine;              // the judge he walks to
  bool isLineFull = false;   // set at capacity, cleared only when his line is empty
  int criminalCapacity = 1;  // criminals he carries before delivering; set by spots and shop
  Ref<SceneObject> judges;   // "Judges": whoever is below it is queued or tried
  float speedIncreaseCoefficient = 0.5f;  // m/s per speed level
  float startSpeed = 1.0f;                // m/s at level 0
  int speedUpgrade = 0;

  int SpeedUpgrade() const { return speedUpgrade; }
  // Stores the level and sets the agent's speed at once (speed spot and shop).
  void SetSpeedUpgrade(int level);
  bool IsCriminalChase() const { return isCriminalChase; }
  void SetIsCriminalChase(bool v) { isCriminalChase = v; }
  bool IsGoingToJudge() const { return isGoingToJudge; }
  void SetIsGoingToJudge(bool v) { isGoingToJudge = v; }

  // One decision: chase or judge mode, and the target of that mode.
  void RefreshMovement();
  // One steering step toward the current target.
  void Movement();

  static void Reflect(TypeBuilder<HirelingMovement>& t);
  static constexpr float kRefreshSeconds = 2.0f;
  static constexpr const char* kNoLineWarning = "obje eksik";
  static constexpr const char* kNoCriminalWarning = "Criminal Yok";

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnTick() override;

 private:
  void FindCollaborators();
  void ChaseMode();
  void JudgeMode();
  float LevelSpeed() const { return startSpeed + speedIncreaseCoefficient * float(speedUpgrade); }

  bool isCriminalChase = false;
  bool isGoingToJudge = false;
  std::vector<SceneObject*> found_;  // reused by every decision's search
};

}  // namespace pt
