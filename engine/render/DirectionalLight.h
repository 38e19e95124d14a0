#pragma once
// The sun: it shines along its object's +z and lights the whole scene.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pt {

class Scene;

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

  static void Reflect(TypeBuilder<DirectionalLight>& t);
};

}  // namespace pt
