#pragma once
// Eases the camera rig toward a fixed offset from the officer after every other tick, eases its
// tilt, and widens the field of view as the officer's line grows. A zoom mode has its own
// offset, tilt and field of view; a showcase suspends the follow. The showcases run here, on
// the camera, so they outlive the spot or manager that starts them.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/input/InputAction.h"
#include "engine/render/Camera.h"

namespace pt {

class CameraFollow : public Component {
  PT_COMPONENT(CameraFollow)
 public:
  Ref<SceneObject> target;  // the officer
  float smoothSpeed = 0.125f;
  Vec3 offset;
  Ref<Camera> sceneCamera;
  Ref<SceneObject> criminalList;  // the officer's line
  Vec3 desiredPosition;
  Vec3 desiredAngles;
  float initialFOV = 60;
  float FOVIncrement = 5;
  float FOVLimit = 100;
  Vec3 defaultEulerAngles{60, 0, 0};
  Vec3 zoomedEulerAngles{60, 0, 0};
  Vec3 zoomedPosOffset;
  float zoomedFov = 60;
  InputAction zoomButton;  // development toggle of zoom mode
  bool isZoomOn = false;
  bool isZoomingToSpecificPoint = false;  // a showcase owns the camera
  Vec3 zoomOffsetForABTest;               // from the officer, at the peak of an area showcase
  std::vector<float> timers;              // area showcase seconds: out, hold, return

  // The balance showcase: flies to location, reveals areaToUnlock, holds, flies back; the
  // officer can't move meanwhile. Durations in seconds; zero skips a phase without a wait.
  Sequence ZoomToSpecificPoint(Ref<SceneObject> location, float timer1, float timer2, float timer3,
                               Ref<SceneObject> areaToUnlock);
  // The purchase showcase: from the follow offset out to zoomOffsetForABTest and back, with
  // the first roof inside area (inactive ones too) lifted during the hold. area may be empty.
  Sequence ZoomControl(Ref<SceneObject> area);

  static void Reflect(TypeBuilder<CameraFollow>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnLateTick() override;

 private:
  // Takes the officer's control away (or gives it back) and marks the camera as owned.
  void HoldShowcase(bool on);
};

}  // namespace pt
