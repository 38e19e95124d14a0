/*
 * Steers a guidance arrow by turning its parent pivot toward targetObject, and shows or hides its
 * renderer. Start picks the nearest criminal, the tick switches to the judge once the line has a
 * child, and EmergencyCall can set another target from outside. The tick decides visibility first
 * and withdraws it if there is no target.
 */
#include "game/camera/Arrow.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"

namespace pt {

void Arrow::Reflect(TypeBuilder<Arrow>& t) {
  t.Field("judge", &Arrow::judge)
      .Field("criminalList", &Arrow::criminalList)
      .Field("targetObject", &Arrow::targetObject)
      .Field("judgeFound", &Arrow::judgeFound)
      .Field("tutorialCompleted", &Arrow::tutorialCompleted)
      .Field("arrowRenderer", &Arrow::arrowRenderer)
      .Field("isEmergencyCallOn", &Arrow::isEmergencyCallOn);
}

void Arrow::OnCreate() {
  criminalList = Ref<SceneObject>(GetScene()->FindWithTag("Criminals"));
  arrowRenderer = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
}

void Arrow::OnStart() {
  std::vector<SceneObject*> criminals;
  GetScene()->FindAllWithTag("Criminal", criminals);
  // The range doubles as the first best distance: criminals at 1200, 40 and 25 units leave the one
  // at 25. With none in range the target stays as it was.
  float best = kSearchRange;
  Vec3 here = Object().Position();
  for (SceneObject* c : criminals) {
    float d = Distance(here, c->Position());
    if (d < best) {
      best = d;
      targetObject = Ref<SceneObject>(c);
    }
  }
}

void Arrow::SetShown(bool shown) {
  if (arrowRenderer && arrowRenderer->Enabled() != shown) arrowRenderer->SetEnabled(shown);
}

void Arrow::TurnTowardTarget() {
  SceneObject* pivot = Object().Parent();
  if (pivot && targetObject) pivot->LookAt(targetObject->Position());
}

void Arrow::OnTick() {
  SetShown(isEmergencyCallOn || !tutorialCompleted);
  if (!tutorialCompleted && targetObject) TurnTowardTarget();
  // judgeFound lets this switch happen once, so it can't replace a target set by a later emergency
  // call.
  if (!judgeFound && criminalList && criminalList->ChildCount() > 0) {
    judgeFound = true;
    targetObject = judge;
  }
  if (isEmergencyCallOn) {
    if (!targetObject) {
      SetShown(false);
      return;
    }
    TurnTowardTarget();
  }
  if (!targetObject) SetShown(false);
}

void Arrow::EmergencyCall(SceneObject* followObject, bool isEmergencyCallOnParameter) {
  if (isEmergencyCallOnParameter) {
    targetObject = Ref<SceneObject>(followObject);
    isEmergencyCallOn = true;
  } else {
    isEmergencyCallOn = false;
  }
}

}  // namespace pt
