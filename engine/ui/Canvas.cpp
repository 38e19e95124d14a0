/*
 * Works out how many screen pixels make one canvas unit and keeps the scene's UiSystem told which
 * canvases are enabled. CurrentScaleFactor passes the runtime's screen to ScaleFactorFor; LayoutOf
 * in RectTransform.cpp calls ScaleFactorFor directly, so a change there moves every screen-space
 * layout.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"

namespace pt {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight, float pixelsPerPoint) const {
  if (!IsScreenSpace()) return 1;
  if (!scaleWithScreenSize)
    return (scaleFactor > 0 ? scaleFactor : 1) * (pixelsPerPoint > 0 ? pixelsPerPoint : 1);
  // LayoutOf divides the screen size by this factor, so sizes that would give zero or infinity
  // fall back to 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 ||
      screenHeight <= 0)
    return 1;
  // Blending on a log scale keeps a 2x wider and 2x shorter screen at scale 1 halfway.
  float logWidth = std::log2(float(screenWidth) / referenceResolution.x);
  float logHeight = std::log2(float(screenHeight) / referenceResolution.y);
  // With reference 540 x 960, screen 1080 x 960 and match 0.5, the logs are 1 and 0, the blend is
  // 0.5 and the factor about 1.41.
  return std::exp2(Lerp(logWidth, logHeight, Clamp01(matchWidthOrHeight)));
}

float Canvas::CurrentScaleFactor() const {
  const Screen& s = ScreenOf(*this);
  return ScaleFactorFor(s.width, s.height, s.pixelsPerPoint);
}

Vec3 Canvas::CanvasToWorld(Vec2 point) const {
  return Object().TransformPoint({point.x, point.y, 0});
}

void Canvas::OnEnable() {
  if (Scene* scene = GetScene()) scene->Service<UiSystem>().Add(this);
}

void Canvas::OnDisable() {
  // With no UiSystem found there is no list to leave.
  if (Scene* scene = GetScene())
    if (UiSystem* ui = scene->FindService<UiSystem>()) ui->Remove(this);
}

}  // namespace pt
