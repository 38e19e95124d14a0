#include "game/camera/CameraFollow.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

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
      .Field("isZoomingToSpecificPoint", &CameraFollow::isZoomingToSpecificPoint);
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
    fov = Clamp(initialFOV + FOVIncrement * float(n), 0, FOVLimit);
    desiredPosition = targetPos + offset;
    desiredAngles = defaultEulerAngles;
  }
  float s = Clamp01(smoothSpeed * GetTime().delta);
  if (sceneCamera) sceneCamera->fieldOfView += (fov - sceneCamera->fieldOfView) * s;
  SceneObject& o = Object();
  o.SetPosition(o.Position() + (desiredPosition - o.Position()) * s);
  // Component by component from the angles as read back, each in [0, 360): no wrap-around.
  Vec3 e = o.EulerAngles();
  o.SetEulerAngles(e + (desiredAngles - e) * s);
}

}  // namespace pt
