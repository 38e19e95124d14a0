#pragma once
// One piece of a multi-part outfit: its own shape on its own (animated) object, drawn in the
// material of the outfit's renderer. A model's clothing is one renderer plus its parts, so
// giving that renderer another material ("P") dresses the whole figure, limbs still swinging.

#include "engine/render/MeshRenderer.h"

namespace pt {

class MeshPart : public MeshRenderer {
  PT_COMPONENT_OF(MeshPart, MeshRenderer)
 public:
  Ref<MeshRenderer> outfit;  // whose material this part wears; empty: its own `material`

  // Drawn while the outfit is: hiding the one renderer hides every part.
  bool Shown() const { return IsVisible() && (!outfit || outfit->IsVisible()); }
  // The material the front end draws this part in.
  const Material* Worn() const { return outfit ? outfit->material : material; }

  static void Reflect(TypeBuilder<MeshPart>& t);
};

}  // namespace pt
