#pragma once
// 4 x 4 matrices for the renderer, column-major as GL reads them (m[column * 4 + row]).
// Views follow the game's coordinates: the camera looks along its own +z with +y up and +x to
// the right of the screen, a left-handed view, so the projection keeps +z as depth.

#include "engine/core/Math.h"

namespace pt {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Identity() { return {}; }
  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }
  Mat4 operator*(const Mat4& b) const;
  // A point (w = 1) through the matrix, divided by the resulting w.
  Vec3 TransformPoint(Vec3 p) const;
  // Column c's first three entries: for c < 3, where the matrix takes that unit axis.
  Vec3 Column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }
  // A point (w = 1) through the matrix without the divide; w in *w.
  Vec3 TransformPoint(Vec3 p, float* w) const;
  Vec3 TransformDirection(Vec3 d) const;
  // The general inverse (by cofactors); a singular matrix comes back unscaled.
  Mat4 Inverse() const;

  // Translation, then rotation, then scale applied to a point: T * R * S.
  static Mat4 Compose(Vec3 position, Quat rotation, Vec3 scale);
  // From the world into the view of a camera at position with rotation (rigid inverse).
  static Mat4 View(Vec3 position, Quat rotation);
  // Vertical field of view in degrees; view-space z in [nearClip, farClip] maps to GL's [-1, 1].
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
  // Pixels (or any units) to GL's clip space: x in [left, right], y in [bottom, top].
  static Mat4 Ortho(float left, float right, float bottom, float top);
};

}  // namespace pt
