#pragma once
// The rectangle of an interface element, laid out inside its parent's rectangle:
//   anchor points   parent.min + anchorMin / anchorMax x parent size
//   size            (anchorMax - anchorMin) x parent size + sizeDelta
//   pivot position  the point between the anchors at pivot, plus anchoredPosition
// The scene object's local scale scales the element and its children about the pivot (the
// shop panel opens and closes that way); its local position and rotation are not used.
// An object under a canvas without a RectTransform takes its parent's rectangle.
//
// With the canvas at scale factor 1 and the anchors at the bottom left (0, 0), the anchored
// position is in screen pixels from the bottom-left corner.

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace pt {

class Canvas;
class SceneObject;

// Where an element lies: canvas point = origin + scale x local point, local points measured
// from the element's pivot. Canvas points of a screen canvas are screen pixels.
struct UiFrame {
  const Canvas* canvas = nullptr;  // null when the object is under no canvas
  Vec2 origin;
  Vec2 scale{1, 1};
  UiRect rect;  // the local rectangle, relative to the pivot
  Vec2 ToCanvas(Vec2 local) const {
    return {origin.x + scale.x * local.x, origin.y + scale.y * local.y};
  }
  // A local rectangle in canvas points, min and max in order.
  UiRect ToCanvas(UiRect local) const;
  // False when the element is scaled to nothing on an axis.
  bool ToLocal(Vec2 canvasPoint, Vec2& local) const;
};

// The frame of any object under a canvas (found up the parent chain).
UiFrame LayoutOf(const SceneObject& object);

class RectTransform : public Component {
  PT_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  static void Reflect(TypeBuilder<RectTransform>& t);

  // The rectangle in local units, relative to the pivot.
  UiRect Rect() const { return LayoutOf(Object()).rect; }
  // The rectangle on the screen, pixels from the bottom left (canvas units for world canvases).
  UiRect ScreenRect() const;
  // A screen point in this rectangle's local units, from its pivot. False when the element is
  // under no screen canvas or scaled to nothing.
  bool ScreenToLocal(Vec2 screenPoint, Vec2& local) const;
};

}  // namespace pt
