#pragma once
// The short pop a bought area appears with: every mesh shown under it grows from nothing a little
// past its size and settles, over duration seconds. Only the drawing scales; colliders, triggers
// and navigation are whole from the purchase step. The component removes itself when done.

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

namespace pt {

class AreaPop : public Component {
  PT_COMPONENT(AreaPop)
 public:
  float duration = 0.4f;  // seconds from nothing to full size

  // Pops the meshes of area, which is shown; a pop already running there starts over.
  static void Play(SceneObject& area);
  // The mesh scale at fraction p of the pop: 0 at 0, about 1.1 at the peak, 1 from 1 on.
  static float Scale(float p);

  static void Reflect(TypeBuilder<AreaPop>& t);

 protected:
  void OnCreate() override;
  void OnTick() override;
  void OnDisable() override;

 private:
  struct Shape {
    Ref<MeshRenderer> renderer;
    Vec3 size;    // as the scene has it
    Vec3 center;  // the same, so that a mesh grows out of its object's origin
  };
  void Apply(float scale);
  // Full sizes back, and the component goes.
  void Finish();

  std::vector<Shape> shapes_;
  float elapsed_ = 0;  // scaled seconds
};

}  // namespace pt
