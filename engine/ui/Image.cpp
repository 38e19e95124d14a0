/*
 * Turns an image's fill settings into the polygon that shows, written as a triangle fan. FillShape
 * answers simple and horizontal fills with a four-corner rectangle; a radial fill starts at the
 * angle from OriginAngle and uses EdgePoint to project each angle of the sweep onto the
 * rectangle's edge.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace pt {
namespace {

constexpr float kTwoPi = 2 * kPi;

// Where a ray from the centre at angle a (radians) leaves the rectangle.
Vec2 EdgePoint(UiRect r, float a) {
  Vec2 c = r.Center(), half = r.Size() * 0.5f;
  float dx = std::cos(a), dy = std::sin(a);
  // A ray almost parallel to an axis never meets the sides across that axis; infinity lets the
  // other distance win and avoids dividing by zero.
  float tx = std::fabs(dx) > 1e-6f ? half.x / std::fabs(dx) : INFINITY;
  float ty = std::fabs(dy) > 1e-6f ? half.y / std::fabs(dy) : INFINITY;
  float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

float OriginAngle(FillOrigin origin) {
  switch (origin) {
    case FillOrigin::Right:
      return 0;
    case FillOrigin::Top:
      return kPi / 2;
    case FillOrigin::Left:
      return kPi;
    case FillOrigin::Bottom:
      return -kPi / 2;
  }
  return 0;
}

}  // namespace

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite)
      .Field("imageType", &Image::imageType)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise);
}

void Image::FillShape(UiRect rect, std::vector<Vec2>& out) const {
  out.clear();
  float amount = imageType == ImageType::Filled ? Clamp01(fillAmount) : 1.0f;
  if (amount <= 0 || rect.Width() <= 0 || rect.Height() <= 0) return;
  if (imageType == ImageType::Simple || fillMethod == FillMethod::Horizontal) {
    UiRect shown = rect;
    float w = rect.Width() * amount;
    // Any origin but Right fills from the left, the default Bottom included: a width of 100 at
    // 0.25 shows the left 25.
    if (imageType == ImageType::Filled && fillOrigin == FillOrigin::Right)
      shown.min.x = rect.max.x - w;
    else
      shown.max.x = rect.min.x + w;
    out = {shown.min, {shown.max.x, shown.min.y}, shown.max, {shown.min.x, shown.max.y}};
    return;
  }
  // Radial: a fan from the centre along the edge, through every corner the sweep passes.
  float start = OriginAngle(fillOrigin), sweep = amount * kTwoPi;
  float dir = fillClockwise ? -1.0f : 1.0f;
  Vec2 c = rect.Center(), half = rect.Size() * 0.5f;
  float offsets[4];
  int n = 0;
  for (Vec2 corner : {Vec2{half.x, half.y}, Vec2{-half.x, half.y}, Vec2{-half.x, -half.y},
                      Vec2{half.x, -half.y}}) {
    // The angle swept before reaching the corner, brought into 0 to 2 pi. On a square from Bottom,
    // clockwise, the bottom-left corner is at 45 degrees and the top-left at 135, so a fill of 0.5
    // (180 degrees) passes just these two.
    float off = std::fmod(dir * (std::atan2(corner.y, corner.x) - start), kTwoPi);
    if (off < 0) off += kTwoPi;
    // A corner exactly where the sweep ends is left to the last EdgePoint, which would otherwise
    // repeat it.
    if (!(off > 0 && off < sweep)) continue;
    int at = n++;
    // Insertion sort: the corners are listed counter-clockwise from the top right, but the fan
    // needs them in sweep order.
    for (; at > 0 && offsets[at - 1] > off; --at) offsets[at] = offsets[at - 1];
    offsets[at] = off;
  }
  out.push_back(c);
  out.push_back(EdgePoint(rect, start));
  for (int i = 0; i < n; ++i) out.push_back(EdgePoint(rect, start + dir * offsets[i]));
  out.push_back(EdgePoint(rect, start + dir * sweep));
}

}  // namespace pt
