#pragma once
// The emergency call spot: timerDuration seconds after the start of play, and again after each
// call ends, the spot becomes available; standing on it for waitTimer takes the call. A group of
// criminals and victims is spawned, the arrow points at it and a countdown runs. Arresting the
// group's criminals within emergencyTimeOutDuration pays 1000 with a burst of money; otherwise
// the group vanishes with whoever is still in it.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace pt {

class EmergencyCallTrigger : public Component {
  PT_COMPONENT(EmergencyCallTrigger)
 public:
  Template emergencyCriminals;                          // the group: its criminals and victims
  Ref<SceneObject> emergencyCriminalsSpawnPoint;        // where the group and the reward appear
  std::vector<Ref<Text>> counterTextMesh;               // every label showing the countdown
  float timerDuration = 59;                             // seconds of cool-down before a call
  float emergencyTimeOutDuration = 30;                  // seconds to clear a taken call
  std::vector<Ref<Image>> imagesToActivate;             // shown while available or running
  std::vector<Ref<SceneObject>> gameObjectsToActivate;  // active at the same times
  Ref<Image> loadingBar;                                // the spot's bar; its parent is the frame
  float waitTimer = 1;                                  // seconds on the spot to take the call
  Template moneyVFX;                                    // the reward burst

  bool isEmergencyAvailable = false;        // the spot can be taken
  bool isEmergencyOn = false;               // a call is running
  float counter = 0;                        // seconds of cool-down left
  float timeOutCounter = 0;                 // seconds left of the running call
  Ref<SceneObject> emergencyCriminalClone;  // the spawned group
  Ref<SceneObject> grayPart;                // the bar frame, loadingBar's parent
  float currentTimer = 0;                   // seconds stood on the spot so far

  // Shows the spot's signs; DeActivateObjects hides them. Missing entries are skipped.
  void ActivateObjects();
  void DeActivateObjects();
  // "00:" and the seconds component of seconds (rounded to the millisecond, modulo 60).
  static std::string CountdownText(float seconds);

  static void Reflect(TypeBuilder<EmergencyCallTrigger>& t);
  static constexpr int kReward = 1000;
  static constexpr int kGroupClearedBelow = 3;  // the group's children once only victims stay
  static constexpr float kClearedLinger = 5;    // seconds the reward and the cleared group stay

 protected:
  void OnStart() override;
  void OnTick() override;
  void OnTriggerStep(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void CoolDown(float dt);
  void RunCall(float dt);
  void TakeCall();
  void Succeed();
  void TimeOut();
  void SetLabels(const std::string& text);
  void ShowSigns(bool shown);
  void ReleaseArrow();
};

}  // namespace pt
