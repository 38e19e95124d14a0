#pragma once
// A canvas: the root of a tree of interface elements. A screen-space canvas covers the screen,
// its units are pixels divided by its scale factor, origin at the bottom left; only these take
// presses. A world-space canvas is a rectangle (its RectTransform) in the plane z = 0 of its
// scene object, drawn in the 3-D view, and takes no presses.

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace pt {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

template <>
struct EnumNames<CanvasRenderMode> {
  static constexpr std::array<const char*, 2> kNames = {"screenSpace", "worldSpace"};
};

class Canvas : public Component {
  PT_COMPONENT(Canvas)
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  // Higher draws on top and takes presses first; equal orders go by the order of enabling.
  int sortingOrder = 0;
  // Screen space: pixels per canvas unit when not scaling with the screen.
  float scaleFactor = 1;
  // Screen space: scale so that referenceResolution fills the screen, matching its width (0),
  // its height (1) or a blend in between, on a log scale.
  bool scaleWithScreenSize = false;
  Vec2 referenceResolution{540, 960};
  float matchWidthOrHeight = 0;

  static void Reflect(TypeBuilder<Canvas>& t);

  bool IsScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpace; }
  // Pixels per canvas unit for a screen of this size (1 for world space).
  float ScaleFactorFor(int screenWidth, int screenHeight, float pixelsPerPoint = 1) const;
  float CurrentScaleFactor() const;
  // World space: a point of the canvas plane (canvas units, the canvas rectangle's pivot at 0)
  // in the world.
  Vec3 CanvasToWorld(Vec2 point) const;
  // Enabling order, for equal sorting orders.
  long long EnableSerial() const { return serial_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  long long serial_ = 0;
};

}  // namespace pt
