#pragma once
// Cameras and the sun. A camera looks along its object's +z with +y up; the front end draws
// through the main one. The light shines along its object's +z.

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pt {

class Scene;

class Camera : public Component {
  PT_COMPONENT(Camera)
 public:
  float fieldOfView = 60;                      // vertical, degrees; the follow camera widens it
  float nearClip = 0.3f;                       // units
  float farClip = 500;                         // units
  bool isMain = true;                          // the one the front end draws through
  Color background = {0.56f, 0.8f, 0.96f, 1};  // a clear sky

  // The first active, enabled camera marked main, in scene order; null if none.
  static Camera* Main(const Scene& scene);
  // A world point in screen pixels (origin bottom left) for a screen of that size, with z its
  // depth along the view (negative behind the camera).
  Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;

  static void Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("isMain", &Camera::isMain)
        .Field("background", &Camera::background);
  }
};

class DirectionalLight : public Component {
  PT_COMPONENT(DirectionalLight)
 public:
  Color color = {1, 0.96f, 0.88f, 1};  // a warm sun
  float intensity = 1;
  Color ambient = {0.58f, 0.62f, 0.72f, 1};  // sky fill, so faces away from the sun stay bright
  float shadowStrength = 0.35f;              // darkness of the blob shadows, 0..1

  // The way the light travels, in the world.
  Vec3 Direction() const;
  // The first active, enabled light in scene order; null if none.
  static DirectionalLight* Main(const Scene& scene);

  static void Reflect(TypeBuilder<DirectionalLight>& t) {
    t.Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity)
        .Field("ambient", &DirectionalLight::ambient)
        .Field("shadowStrength", &DirectionalLight::shadowStrength);
  }
};

}  // namespace pt
