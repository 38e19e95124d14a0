/*
 * Builds and applies the transforms that carry points from model space to clip space. Vectors are
 * columns, so in a product the right-hand matrix acts first: projection * view takes a world point
 * into the view and then into clip space. The builders start from Mat4's default identity and
 * write only the elements that differ, so changing that default would break them. Nothing is
 * shared between calls, and each result is a new value.
 */
#include "app/desktop/Mat4.h"

#include <cmath>

namespace pt {

Mat4 Mat4::operator*(const Mat4& b) const {
  // A separate result keeps both operands intact while they are read, so a = a * b works.
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += At(row, k) * b.At(k, c);
      r.At(row, c) = s;
    }
  return r;
}

Vec3 Mat4::TransformPoint(Vec3 p, float* w) const {
  Vec3 r{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
         m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  *w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  float w;
  Vec3 r = TransformPoint(p, &w);
  // A point level with the camera has w near 0 and comes back undivided. A negative w is still
  // divided, so callers that must tell points behind the camera need the other overload.
  return std::fabs(w) > 1e-12f ? r / w : r;
}

Vec3 Mat4::TransformDirection(Vec3 d) const {
  // Translation is left out because a direction has no position. Scale still applies, so the
  // result may not be unit length.
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Mat4 Mat4::Compose(Vec3 position, Quat rotation, Vec3 scale) {
  // Each column is where a scaled axis lands. With scale 2, no rotation and position x = 5, a
  // point at x = 1 goes to 2 + 5 = 7.
  Vec3 x = rotation * Vec3{scale.x, 0, 0};
  Vec3 y = rotation * Vec3{0, scale.y, 0};
  Vec3 z = rotation * Vec3{0, 0, scale.z};
  Mat4 r;
  r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z;
  r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z;
  r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z;
  r.m[12] = position.x, r.m[13] = position.y, r.m[14] = position.z;
  return r;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) {
  Quat inv = rotation.Normalized().Inverse();
  Vec3 x = inv * Vec3::Right(), y = inv * Vec3::Up(), z = inv * Vec3::Forward();
  // The offset is turned into camera axes too: an unrotated camera at z = -10 gives t.z = 10,
  // putting the world origin at depth 10.
  Vec3 t = inv * (-position);
  Mat4 r;
  r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z;
  r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z;
  r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z;
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
  return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
  // The clip distances must differ, and near must be above 0. With near 1 and far 3, m[10] = 2 and
  // m[14] = -3, so z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1.
  float f = 1.0f / std::tan(fovYDegrees * 0.5f * kDegToRad);
  Mat4 r;
  r.m[0] = f / (aspect > 0 ? aspect : 1.0f);
  r.m[5] = f;
  // w = +z: depth grows away from the camera (a left-handed view).
  r.m[10] = (farClip + nearClip) / (farClip - nearClip);
  r.m[11] = 1;
  r.m[14] = -2.0f * farClip * nearClip / (farClip - nearClip);
  // Clears the identity's 1, so that w is exactly z.
  r.m[15] = 0;
  return r;
}

Mat4 Mat4::Inverse() const {
  Mat4 r;
  // Cofactors go straight to their transposed places in r, leaving m unchanged for the later
  // terms.
  float* inv = r.m;
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expands along the first column using cofactors already found, so it must run before the
  // division below overwrites them.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det != 0)
    for (float& v : r.m) v /= det;
  return r;
}

Mat4 Mat4::Ortho(float left, float right, float bottom, float top) {
  Mat4 r;
  // Opposite edges must differ. For 0 to 800 the scale is 0.0025 and the offset -1, so x = 800
  // lands on 1. Swapping bottom and top flips y, as ImGuiPass does.
  r.m[0] = 2.0f / (right - left);
  r.m[5] = 2.0f / (top - bottom);
  r.m[10] = -1;
  r.m[12] = -(right + left) / (right - left);
  r.m[13] = -(top + bottom) / (top - bottom);
  return r;
}

}  // namespace pt
