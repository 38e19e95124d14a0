#pragma once
// How a person moves: waiting criminals stand with their agent off, innocents keep theirs for
// their patrol, and an arrested person follows the one in front of him in his line (the
// officer's or the hirelings'), the front one following the officer or the hireling.

#include "engine/core/Component.h"
#include "engine/navigation/NavAgent.h"

namespace pt {

class EnemyMovement : public Component {
  PT_COMPONENT(EnemyMovement)
 public:
  bool isBonusCriminal = false;
  Ref<NavAgent> navMeshAgent;
  Ref<SceneObject> player;        // the officer
  Ref<SceneObject> criminalList;  // the line he was last put in

  // Starts or refreshes following; with a target object (a hireling) he joins the hirelings'
  // line, else the officer's.
  void FindTargetAndFollow(SceneObject* targetObject);
  // Re-targets someone still in his line (after the front of it left for a judge).
  void RefreshNavMeshAgent();
  void SetFollowSpeed();
  void SetPatrolSpeed();

  SceneObject* Target() const { return target_.Get(); }
  void SetTarget(SceneObject* target) { target_ = Ref<SceneObject>(target); }
  bool IsDefault() const { return isDefault_; }
  void SetIsDefault(bool v) { isDefault_ = v; }
  bool IsFollowing() const { return isFollowing; }
  void SetIsFollowing(bool v);
  // The agent's current speed.
  float CriminalSpeed() const;

  static void Reflect(TypeBuilder<EnemyMovement>& t);
  static constexpr const char* kOfficerLineTag = "Criminals";
  static constexpr const char* kHirelingLineTag = "Criminals (Hireling)";

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnTick() override;

 private:
  Ref<SceneObject> TargetRef() const { return target_; }
  void SetTargetRef(Ref<SceneObject> t) { target_ = t; }
  Ref<SceneObject> target_;
  bool isDefault_ = true;
  bool isFollowing = false;
  bool isCriminal = false;
};

}  // namespace pt
