#pragma once
// A world point on the screen through a view, for what the front end draws over the scene.

#include "app/desktop/RenderList.h"

namespace pt {

// Pixels from the bottom left of a width x height screen; false behind the eye.
inline bool OnScreen(const ViewSetup& view, Vec3 p, int width, int height, Vec2& out) {
  Mat4 vp = view.ViewProjection();
  const float* m = vp.m;
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  if (w <= 1e-4f) return false;
  out = {(x / w * 0.5f + 0.5f) * float(width), (y / w * 0.5f + 0.5f) * float(height)};
  return true;
}

}  // namespace pt
