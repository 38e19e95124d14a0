/*
 * Exposes the camera's settings to reflection, picks the scene's main camera and projects world
 * points to pixels using the object's pose and vertical field of view; the clip planes play no
 * part in the projection.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("isMain", &Camera::isMain)
      .Field("background", &Camera::background);
}

Camera* Camera::Main(const Scene& scene) {
  return scene.FindFirstWhere<Camera>([](const Camera& c) { return c.isMain; });
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  Vec3 view = Object().Rotation().Inverse() * (world - Object().Position());
  float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
  float t = std::tan(fieldOfView * 0.5f * kDegToRad);
  float depth = view.z;
  // Keeps the division finite at the camera plane. Behind the camera d stays negative, which
  // mirrors x and y, so callers must check z.
  float d = std::fabs(depth) > 1e-6f ? depth : 1e-6f;
  float ndcX = view.x / (d * t * aspect), ndcY = view.y / (d * t);
  return {(ndcX + 1) * 0.5f * screenSize.x, (ndcY + 1) * 0.5f * screenSize.y, depth};
}

}  // namespace pt
