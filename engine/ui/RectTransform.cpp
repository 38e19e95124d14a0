/*
 * Works out where an interface element lies by climbing the parent chain to the nearest canvas,
 * then building one frame per level on the way back down. LayoutOf keeps no cache, so ScreenRect
 * and ScreenToLocal follow the current fields at a cost that grows with depth. UiFrame converts
 * points between an element's pivot-relative units and canvas points.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace pt {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
  return {a.x * b.x, a.y * b.y};
}

}  // namespace

UiRect UiFrame::ToCanvas(UiRect local) const {
  Vec2 a = ToCanvas(local.min), b = ToCanvas(local.max);
  // A negative scale mirrors the element; its rectangle still reads min to max.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

bool UiFrame::ToLocal(Vec2 canvasPoint, Vec2& local) const {
  // An element scaled to zero on an axis has no inverse mapping; local is left untouched.
  if (scale.x == 0 || scale.y == 0) return false;
  local = {(canvasPoint.x - origin.x) / scale.x, (canvasPoint.y - origin.y) / scale.y};
  return true;
}

UiFrame LayoutOf(const SceneObject& object) {
  UiFrame frame;
  if (const Canvas* canvas = object.GetComponent<Canvas>()) {
    frame.canvas = canvas;
    if (canvas->IsScreenSpace()) {
      // Canvas points are screen pixels; local units are pixels over the scale factor.
      const Screen& screen = ScreenOf(*canvas);
      float s = canvas->ScaleFactorFor(screen.width, screen.height, screen.pixelsPerPoint);
      frame.scale = {s, s};
      frame.rect = {{0, 0}, {float(screen.width) / s, float(screen.height) / s}};
    } else if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
      // Puts the pivot at 0, the origin that CanvasToWorld expects. A world canvas without a
      // RectTransform keeps an empty rectangle.
      frame.rect.min = -Mul(rt->sizeDelta, rt->pivot);
      frame.rect.max = frame.rect.min + rt->sizeDelta;
    }
    return frame;
  }
  if (!object.Parent()) return frame;
  UiFrame parent = LayoutOf(*object.Parent());
  // No canvas further up: the null canvas is handed down to tell callers so.
  if (!parent.canvas) return parent;
  Vec3 s3 = object.LocalScale();
  Vec2 scale{s3.x, s3.y};
  frame.canvas = parent.canvas;
  Vec2 pivotPosition;
  if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
    Vec2 parentSize = parent.rect.Size();
    Vec2 a0 = parent.rect.min + Mul(rt->anchorMin, parentSize);
    Vec2 a1 = parent.rect.min + Mul(rt->anchorMax, parentSize);
    // Anchors at 0 and 1 across a parent 540 wide with sizeDelta -40 give a width of 500; with
    // pivot 0.5 and no offset the pivot lies at 270, so the element spans 20 to 520.
    Vec2 size = (a1 - a0) + rt->sizeDelta;
    pivotPosition = a0 + Mul(a1 - a0, rt->pivot) + rt->anchoredPosition;
    frame.rect.min = -Mul(size, rt->pivot);
    frame.rect.max = frame.rect.min + size;
  } else {
    // The pivot position stays zero here, so the object shares its parent's pivot and its own
    // scale acts about that point.
    frame.rect = parent.rect;
  }
  // Only the parent's scale moves the pivot; the object's own scale enters the frame afterwards,
  // so it resizes the element and its children without shifting the pivot.
  frame.origin = parent.ToCanvas(pivotPosition);
  frame.scale = Mul(parent.scale, scale);
  return frame;
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);
}

UiRect RectTransform::ScreenRect() const {
  UiFrame frame = LayoutOf(Object());
  return frame.ToCanvas(frame.rect);
}

bool RectTransform::ScreenToLocal(Vec2 screenPoint, Vec2& local) const {
  UiFrame frame = LayoutOf(Object());
  // Canvas points are screen pixels only on a screen-space canvas.
  if (!frame.canvas || !frame.canvas->IsScreenSpace()) return false;
  return frame.ToLocal(screenPoint, local);
}

}  // namespace pt
