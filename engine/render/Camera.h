#pragma once
// Cameras. A camera looks along its object's +z with +y up; the front end draws through the
// main one.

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

  static void Reflect(TypeBuilder<Camera>& t);
};

}  // namespace pt
