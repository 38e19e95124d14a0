#pragma once
// The guidance arrow for a new player: it points at the nearest criminal, then at the judge once
// the officer has someone in line, and hides once the first delivery completes the tutorial,
// except during an emergency call, when it points at the emergency group.

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

namespace pt {

class Arrow : public Component {
  PT_COMPONENT(Arrow)
 public:
  Ref<SceneObject> judge;
  Ref<SceneObject> criminalList;  // the officer's line
  Ref<SceneObject> targetObject;
  bool judgeFound = false;
  bool tutorialCompleted = false;  // set by the first delivery to a judge
  Ref<MeshRenderer> arrowRenderer;

  // An emergency call starts (its group, true) or ends (nothing, false).
  void EmergencyCall(SceneObject* followObject, bool isEmergencyCallOnParameter);
  static void Reflect(TypeBuilder<Arrow>& t);
  static constexpr float kSearchRange = 1000;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;

 private:
  void SetShown(bool shown);
  void TurnTowardTarget();
  bool isEmergencyCallOn = false;
};

}  // namespace pt
