/*
 * Drives the camera's zoom flag from a physics overlap test around the player. Creation finds both
 * references; while the player exists, the tick moves this object to him, queries the sphere and
 * writes isZoomOn.
 */
#include "game/camera/EventZoomHandler.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsService.h"

namespace pt {

void EventZoomHandler::Reflect(TypeBuilder<EventZoomHandler>& t) {
  t.Field("layermask", &EventZoomHandler::layermask)
      .Field("zoomRadius", &EventZoomHandler::zoomRadius)
      .Field("cameraFollow", &EventZoomHandler::cameraFollow)
      .Field("player", &EventZoomHandler::player);
}

void EventZoomHandler::OnCreate() {
  cameraFollow = Ref<CameraFollow>(GetScene()->FindFirst<CameraFollow>());
  player = Ref<SceneObject>(GetScene()->FindWithTag("Player"));
}

void EventZoomHandler::OnTick() {
  if (!player) return;
  Vec3 at = player->Position();
  Object().SetPosition(at);
  // Emptied first, so old hits don't linger and a scene without a physics service gives no zoom.
  found_.clear();
  if (auto* physics = GetScene()->FindService<PhysicsService>())
    physics->SphereOverlap(at, zoomRadius, layermask, found_);
  if (cameraFollow) cameraFollow->isZoomOn = !found_.empty();
}

}  // namespace pt
