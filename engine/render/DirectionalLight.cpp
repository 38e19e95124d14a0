/*
 * Registers the light's settings and reads its direction from the owning object on each call, so
 * turning the object turns the light.
 */
#include "engine/render/DirectionalLight.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

void DirectionalLight::Reflect(TypeBuilder<DirectionalLight>& t) {
  t.Field("color", &DirectionalLight::color)
      .Field("intensity", &DirectionalLight::intensity)
      .Field("ambient", &DirectionalLight::ambient)
      .Field("shadowStrength", &DirectionalLight::shadowStrength);
}

Vec3 DirectionalLight::Direction() const {
  return Object().Forward();
}

DirectionalLight* DirectionalLight::Main(const Scene& scene) {
  // No flag marks a main light, so the first one found wins.
  return scene.FindFirstWhere<DirectionalLight>([](const DirectionalLight&) { return true; });
}

}  // namespace pt
