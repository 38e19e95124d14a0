#pragma once
// Switches the camera into zoom mode while the officer is near an event zone: every frame it
// moves to the officer and asks physics for a collider of the zones' layers within zoomRadius.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "game/camera/CameraFollow.h"

namespace pt {

class EventZoomHandler : public Component {
  PT_COMPONENT(EventZoomHandler)
 public:
  LayerMask layermask;             // the layers of event zones
  float zoomRadius = 1.5f;         // units around the officer
  Ref<CameraFollow> cameraFollow;  // found on creation
  Ref<SceneObject> player;         // the object tagged "Player", found on creation

  static void Reflect(TypeBuilder<EventZoomHandler>& t);

 protected:
  void OnCreate() override;
  void OnTick() override;

 private:
  std::vector<Collider*> found_;  // reused every frame
};

}  // namespace pt
