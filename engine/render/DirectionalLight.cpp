/*
 * Takes the light's direction from its object's forward axis and finds the main light with a
 * search that accepts any candidate.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

Vec3 DirectionalLight::Direction() const {
  return Object().Forward();
}

DirectionalLight* DirectionalLight::Main(const Scene& scene) {
  return scene.FindFirstWhere<DirectionalLight>([](const DirectionalLight&) { return true; });
}

}  // namespace pt
