/*
 * Moves the camera in two ways that take turns. The late tick eases position, angles and field of
 * view toward goals worked out from the officer's position, the length of his line and the zoom
 * flag. The two showcase coroutines set the position themselves, frame by frame. HoldShowcase
 * raises the flag that makes the late tick return at once, and lowers it at the end, so easing
 * resumes from wherever the coroutine left the camera.
 */
#include "game/camera/CameraFollow.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/camera/RoofHeightHandler.h"
#include "game/player/PlayerController.h"

namespace pt {

void CameraFollow::Reflect(TypeBuilder<CameraFollow>& t) {
  t.Field("target", &CameraFollow::target)
      .Field("smoothSpeed", &CameraFollow::smoothSpeed)
      .Field("offset", &CameraFollow::offset)
      .Field("sceneCamera", &CameraFollow::sceneCamera)
      .Field("criminalList", &CameraFollow::criminalList)
      .Field("desiredPosition", &CameraFollow::desiredPosition)
      .Field("desiredAngles", &CameraFollow::desiredAngles)
      .Field("initialFOV", &CameraFollow::initialFOV)
      .Field("FOVIncrement", &CameraFollow::FOVIncrement)
      .Field("FOVLimit", &CameraFollow::FOVLimit)
      .Field("defaultEulerAngles", &CameraFollow::defaultEulerAngles)
      .Field("zoomedEulerAngles", &CameraFollow::zoomedEulerAngles)
      .Field("zoomedPosOffset", &CameraFollow::zoomedPosOffset)
      .Field("zoomedFov", &CameraFollow::zoomedFov)
      .Field("zoomButton", &CameraFollow::zoomButton)
      .Field("isZoomOn", &CameraFollow::isZoomOn)
      .Field("isZoomingToSpecificPoint", &CameraFollow::isZoomingToSpecificPoint)
      .Field("zoomOffsetForABTest", &CameraFollow::zoomOffsetForABTest)
      .Field("timers", &CameraFollow::timers)
      .Validate([](const CameraFollow& c) -> std::string {
        // ZoomControl reads the first three entries by index; a longer list passes and the rest is
        // ignored.
        if (c.timers.size() < 3) return "timers: needs three durations (out, hold, return)";
        return {};
      });
}

void CameraFollow::OnCreate() {
  sceneCamera = Ref<Camera>(Camera::Main(*GetScene()));
  criminalList = Ref<SceneObject>(GetScene()->FindWithTag("Criminals"));
}

void CameraFollow::OnEnable() {
  zoomButton.Enable(GetRuntime());
}

void CameraFollow::OnDisable() {
  zoomButton.Disable();
}

void CameraFollow::OnStart() {
  zoomButton.OnPerformed([this](const InputActionEvent&) { isZoomOn = !isZoomOn; });
}

void CameraFollow::OnLateTick() {
  if (isZoomingToSpecificPoint) return;
  Vec3 targetPos = target ? target->Position() : Vec3{};
  float fov;
  if (isZoomOn) {
    fov = zoomedFov;
    desiredPosition = targetPos + zoomedPosOffset;
    desiredAngles = zoomedEulerAngles;
  } else {
    int n = criminalList ? criminalList->ChildCount() : 0;
    // Each follower widens the view until the limit: with 60, 5 and 100, three followers give 75,
    // and ten give 100 instead of 110.
    fov = Clamp(initialFOV + FOVIncrement * float(n), 0, FOVLimit);
    desiredPosition = targetPos + offset;
    desiredAngles = defaultEulerAngles;
  }
  // The share of the remaining gap closed this frame: a speed of 0.125 and a 0.02 s frame give
  // 0.0025. The clamp keeps a long frame from overshooting the goal.
  float s = Clamp01(smoothSpeed * GetTime().delta);
  if (sceneCamera) sceneCamera->fieldOfView += (fov - sceneCamera->fieldOfView) * s;
  SceneObject& o = Object();
  o.SetPosition(o.Position() + (desiredPosition - o.Position()) * s);
  // Component by component from the angles as read back, each in [0, 360): no wrap-around.
  Vec3 e = o.EulerAngles();
  o.SetEulerAngles(e + (desiredAngles - e) * s);
}

// Calls come in pairs: without the closing false, the officer's control stays disabled and the
// follow stays suspended.
void CameraFollow::HoldShowcase(bool on) {
  if (auto* player = GetScene()->FindFirst<PlayerController>()) player->disablePlayerControl = on;
  isZoomingToSpecificPoint = on;
}

// The references are taken by value because the coroutine runs on for many frames after the call
// that started it.
Sequence CameraFollow::ZoomToSpecificPoint(Ref<SceneObject> location, float timer1, float timer2,
                                           float timer3, Ref<SceneObject> areaToUnlock) {
  HoldShowcase(true);
  SceneObject& camera = Object();
  Vec3 start = camera.Position();
  // A destination that has gone leaves the camera where it started.
  auto there = [&] { return location ? location->Position() : start; };
  float timer = 0;
  // Time is added before the move, so the last pass reaches the destination exactly: with timer1
  // at 1 and 0.4 s frames, the shares are 0.4, 0.8 and a clamped 1. The loop test also keeps a
  // zero timer1 out of the division.
  while (timer < timer1) {
    timer += GetTime().delta;
    camera.SetPosition(Lerp(start, there(), Clamp01(timer / timer1)));
    co_await EndOfFrame{};
  }
  if (areaToUnlock) areaToUnlock->SetActive(true);
  timer = 0;
  while (timer < timer2) {
    timer += GetTime().delta;
    co_await EndOfFrame{};
  }
  timer = 0;
  while (timer < timer3) {
    timer += GetTime().delta;
    camera.SetPosition(Lerp(there(), start, Clamp01(timer / timer3)));
    co_await EndOfFrame{};
  }
  HoldShowcase(false);
}

Sequence CameraFollow::ZoomControl(Ref<SceneObject> area) {
  // The caller shows the area right after this first step, so an inactive roof counts.
  Ref<RoofHeightHandler> roof(area ? area->GetComponentInChildren<RoofHeightHandler>(true)
                                   : nullptr);
  float t1 = timers.size() > 0 ? timers[0] : 0;
  float t2 = timers.size() > 1 ? timers[1] : 0;
  float t3 = timers.size() > 2 ? timers[2] : 0;
  HoldShowcase(true);
  SceneObject& camera = Object();
  // Evaluated anew every frame, so both ends of the move shift with the officer.
  auto officer = [&] { return target ? target->Position() : camera.Position() - offset; };
  float timer = 0;
  while (timer < t1) {
    timer += GetTime().delta;
    float s = Clamp01(timer / t1);
    camera.SetPosition(Lerp(officer() + offset, officer() + zoomOffsetForABTest, s));
    co_await EndOfFrame{};
  }
  timer = 0;
  // This only sets the goal: the roof's own tick does the lifting at its own pace, and clearing
  // the flag after the hold lets it sink during the return.
  if (roof) roof->isIn = true;
  while (timer < t2) {
    timer += GetTime().delta;
    co_await EndOfFrame{};
  }
  if (roof) roof->isIn = false;
  timer = 0;
  while (timer < t3) {
    timer += GetTime().delta;
    float s = Clamp01(timer / t3);
    camera.SetPosition(Lerp(officer() + zoomOffsetForABTest, officer() + offset, s));
    co_await EndOfFrame{};
  }
  HoldShowcase(false);
}

}  // namespace pt
