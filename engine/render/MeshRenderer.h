#pragma once
// What the front end draws for a scene object: a procedural primitive of a size, centred at a
// point of the object's local space, in a material. Drawn while the renderer is enabled and its
// object active in the hierarchy. Giving it another material ("P", loaded by name) is assigning
// `material`.

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace pt {

class MeshRenderer : public Component {
  PT_COMPONENT(MeshRenderer)
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 size = Vec3::One();             // the box the shape fills, local units (Mesh.h)
  Vec3 center = Vec3::Zero();          // where the shape's centre sits, local units
  const Material* material = nullptr;  // null draws in the front end's plain default
  bool castShadow = true;              // a soft blob under it

  bool IsVisible() const { return IsActiveAndEnabled(); }

  static void Reflect(TypeBuilder<MeshRenderer>& t);
};

}  // namespace pt
