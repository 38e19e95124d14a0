#include "engine/render/DirectionalLight.h"

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

Vec3 DirectionalLight::Direction() const {
  return Object().Forward();
}

DirectionalLight* DirectionalLight::Main(const Scene& scene) {
  // The front end asks every frame: keep the list's storage.
  static std::vector<DirectionalLight*> lights;
  lights.clear();
  scene.FindAll(lights);
  for (DirectionalLight* l : lights) {
    if (l->IsActiveAndEnabled()) return l;
  }
  return nullptr;
}

}  // namespace pt
