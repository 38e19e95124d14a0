/*
 * Alternates between two phases, chosen on each tick by isEmergencyOn: CoolDown lowers counter
 * until the spot opens, RunCall lowers timeOutCounter until the call ends. Between them, the
 * player's trigger steps fill the bar and lead to TakeCall, which spawns the group and refills
 * both counters. RunCall ends in Succeed or TimeOut, and both hand back to CoolDown by clearing
 * isEmergencyOn.
 */
#include "game/world/EmergencyCallTrigger.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/camera/Arrow.h"
#include "game/events/PlayEvents.h"
#include "game/haptics/Vibration.h"
#include "game/hud/LoadingBar.h"
#include "game/money/MoneyManager.h"

namespace pt {

void EmergencyCallTrigger::Reflect(TypeBuilder<EmergencyCallTrigger>& t) {
  t.Field("emergencyCriminals", &EmergencyCallTrigger::emergencyCriminals)
      .Field("emergencyCriminalsSpawnPoint", &EmergencyCallTrigger::emergencyCriminalsSpawnPoint)
      .Field("counterTextMesh", &EmergencyCallTrigger::counterTextMesh)
      .Field("timerDuration", &EmergencyCallTrigger::timerDuration)
      .Field("emergencyTimeOutDuration", &EmergencyCallTrigger::emergencyTimeOutDuration)
      .Field("imagesToActivate", &EmergencyCallTrigger::imagesToActivate)
      .Field("gameObjectsToActivate", &EmergencyCallTrigger::gameObjectsToActivate)
      .Field("loadingBar", &EmergencyCallTrigger::loadingBar)
      .Field("waitTimer", &EmergencyCallTrigger::waitTimer)
      .Field("moneyVFX", &EmergencyCallTrigger::moneyVFX)
      .Field("isEmergencyAvailable", &EmergencyCallTrigger::isEmergencyAvailable)
      .Field("isEmergencyOn", &EmergencyCallTrigger::isEmergencyOn)
      .Field("counter", &EmergencyCallTrigger::counter)
      .Field("timeOutCounter", &EmergencyCallTrigger::timeOutCounter)
      .Field("emergencyCriminalClone", &EmergencyCallTrigger::emergencyCriminalClone)
      .Field("grayPart", &EmergencyCallTrigger::grayPart)
      .Field("currentTimer", &EmergencyCallTrigger::currentTimer)
      .TriggerStepTags({"Player"});  // the ground under the spot is of no interest
}

std::string EmergencyCallTrigger::CountdownText(float seconds) {
  // As a time span: whole milliseconds, then the seconds component; minutes are never shown.
  long long ms = std::llround(double(seconds) * 1000.0);
  // Division cuts toward zero, so 29.98 reads "00:29", 75 reads "00:15" and -0.02 still reads
  // "00:00", while -1.5 gives "00:-01".
  long long s = (ms / 1000) % 60;
  char text[16];
  std::snprintf(text, sizeof text, s < 0 ? "00:-%02lld" : "00:%02lld", s < 0 ? -s : s);
  return text;
}

void EmergencyCallTrigger::OnStart() {
  // The frame returned here is what the later fill and reset calls are given, so it has to be
  // stored before the player's first trigger step.
  grayPart = HideLoadingBar(loadingBar.Get());
  timeOutCounter = emergencyTimeOutDuration;
  counter = timerDuration;
}

void EmergencyCallTrigger::OnTick() {
  float dt = GetTime().delta;
  if (isEmergencyOn) {
    RunCall(dt);
  } else {
    CoolDown(dt);
  }
}

// The test comes before the subtraction, so the tick that uses up counter still returns and the
// spot opens one tick later: 0.01 left with a dt of 0.02 becomes -0.01, and the next tick sets it
// to 0.
void EmergencyCallTrigger::CoolDown(float dt) {
  if (counter > 0) {
    isEmergencyAvailable = false;
    counter -= dt;
    return;
  }
  // True only on the opening tick; later idle ticks leave the signs and labels alone.
  if (!isEmergencyAvailable) {
    ActivateObjects();
    SetLabels("");
  }
  counter = 0;
  isEmergencyAvailable = true;
}

void EmergencyCallTrigger::OnTriggerStep(Collider& other) {
  // Steps during cool-down or a running call end here, so they add nothing to the bar.
  if (!isEmergencyAvailable || !other.Object().CompareTag("Player")) return;
  if (FillLoadingBar(loadingBar.Get(), grayPart.Get(), currentTimer, waitTimer, GetTime().delta))
    TakeCall();
}

void EmergencyCallTrigger::TakeCall() {
  Feedback::HeavyImpact(GetRuntime());
  ResetLoadingBar(loadingBar.Get(), grayPart.Get(), currentTimer);
  isEmergencyOn = true;
  RecordPlay(GetRuntime(), PlayEventKind::CallTaken);
  isEmergencyAvailable = false;
  timeOutCounter = emergencyTimeOutDuration;
  // Refilled now but untouched while the call runs, so the full cool-down starts when the call
  // ends.
  counter = timerDuration;
  Vec3 at = emergencyCriminalsSpawnPoint ? emergencyCriminalsSpawnPoint->Position() : Vec3{};
  // Without a template group is null: the call still runs, but only TimeOut can end it.
  SceneObject* group =
      emergencyCriminals ? GetScene()->Spawn(emergencyCriminals, at, Quat::Identity()) : nullptr;
  emergencyCriminalClone = Ref<SceneObject>(group);
  if (Arrow* arrow = GetScene()->FindFirst<Arrow>()) arrow->EmergencyCall(group, true);
}

void EmergencyCallTrigger::OnTriggerExit(Collider& other) {
  if (other.Object().CompareTag("Player"))
    ResetLoadingBar(loadingBar.Get(), grayPart.Get(), currentTimer);
}

// With kGroupClearedBelow at 3, a group with two children left counts as cleared and one with
// three does not.
void EmergencyCallTrigger::RunCall(float dt) {
  timeOutCounter -= dt;
  SetLabels(CountdownText(timeOutCounter));
  // Success first, so a group cleared in the frame the time runs out still pays. A group that
  // never spawned (or was removed by someone else) was not cleared by the officer.
  if (emergencyCriminalClone && emergencyCriminalClone->ChildCount() < kGroupClearedBelow) {
    Succeed();
  } else if (timeOutCounter <= 0) {
    TimeOut();
  }
}

// RunCall calls this only with a live group, which the last line dereferences untested.
void EmergencyCallTrigger::Succeed() {
  RecordPlay(GetRuntime(), PlayEventKind::CallCleared);
  if (auto* money = GetScene()->FindFirst<MoneyManager>()) money->AddMoney(kReward);
  Vec3 at = emergencyCriminalsSpawnPoint ? emergencyCriminalsSpawnPoint->Position() : Vec3{};
  if (moneyVFX) {
    if (SceneObject* burst = GetScene()->Spawn(moneyVFX, at, Quat::Identity())) {
      burst->SetEulerAngles({-90, 0, 0});
      GetScene()->Destroy(*burst, kClearedLinger);
    }
  }
  // The cleared group lingers with its few children, so without this the next tick would find it
  // cleared again and pay again.
  isEmergencyOn = false;
  SetLabels("");
  DeActivateObjects();
  ReleaseArrow();
  // The victims cheer meanwhile.
  GetScene()->Destroy(*emergencyCriminalClone, kClearedLinger);
}

// Unlike a cleared group, this one goes without a delay.
void EmergencyCallTrigger::TimeOut() {
  RecordPlay(GetRuntime(), PlayEventKind::CallTimedOut);
  SetLabels("");
  DeActivateObjects();
  ReleaseArrow();
  if (emergencyCriminalClone) GetScene()->Destroy(*emergencyCriminalClone);
  isEmergencyOn = false;
}

void EmergencyCallTrigger::ReleaseArrow() {
  if (Arrow* arrow = GetScene()->FindFirst<Arrow>()) arrow->EmergencyCall(nullptr, false);
}

void EmergencyCallTrigger::SetLabels(const std::string& text) {
  for (Ref<Text>& label : counterTextMesh)
    if (label) label->text = text;
}

void EmergencyCallTrigger::ActivateObjects() {
  ShowSigns(true);
}

void EmergencyCallTrigger::DeActivateObjects() {
  ShowSigns(false);
}

// TakeCall doesn't hide the signs, so they stay from the opening of the spot to the end of the
// call.
void EmergencyCallTrigger::ShowSigns(bool shown) {
  for (Ref<Image>& image : imagesToActivate)
    if (image) image->SetEnabled(shown);
  for (Ref<SceneObject>& object : gameObjectsToActivate)
    if (object) object->SetActive(shown);
}

}  // namespace pt
