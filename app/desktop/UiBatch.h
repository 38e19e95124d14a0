#pragma once
// Interface drawing on the CPU: rectangles, fill shapes and text as triangles that sample the
// distance-field atlas, in screen pixels (origin bottom left) or in a world canvas's plane.
// Everything of one pass goes into one vertex list, drawn by one call.

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/Mat4.h"
#include "app/desktop/SdfAtlas.h"
#include "engine/ui/UiSystem.h"

namespace pt {

struct UiVertex {
  Vec3 position;
  Vec2 uv;
  uint8_t rgba[4];
};

class UiBatch {
 public:
  explicit UiBatch(const SdfAtlas& atlas) : atlas_(atlas) {}

  void Clear() { vertices_.clear(); }
  // Where the points given next go: through canvasToWorld, or (null) as they are.
  void SetTransform(const Mat4* canvasToWorld);

  // A rectangle, filled or showing a sprite (null: plain).
  void Rect(UiRect rect, Color color, const AtlasRegion* sprite = nullptr);
  // A rectangle with rounded corners of radius (the "rounded" sprite cut in nine: corners kept,
  // edges and middle stretched).
  void RoundedRect(UiRect rect, Color color, float radius);
  // A convex fan of points inside rect (its first point shared by every triangle); a sprite
  // shows through the fan as it would through the whole rectangle.
  void Fan(std::span<const Vec2> points, UiRect rect, Color color,
           const AtlasRegion* sprite = nullptr);
  // Text of `pixels` height in rect, wrapped at spaces to its width, aligned as given.
  void Text(UiRect rect, std::string_view text, float pixels, TextAlignment alignment, Color color);
  // One image or text of the interface model.
  void Graphic(const UiDrawItem& item);

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const SdfAtlas& Atlas() const { return atlas_; }

 private:
  void Vertex(Vec2 p, Vec2 uv, const uint8_t rgba[4]);
  void Lines(UiRect rect, std::string_view text, float scale);

  const SdfAtlas& atlas_;
  const Mat4* transform_ = nullptr;
  std::vector<UiVertex> vertices_;
  std::vector<Vec2> fan_;
  struct Line {
    std::string_view text;
    float width;
  };
  std::vector<Line> lines_;
  std::set<std::string, std::less<>> warned_;  // sprite names already reported missing
};

// An immediate-mode rectangle (pixels from the top left, y down) on a screen of that height.
UiRect FromTopLeft(float x, float y, float width, float height, float screenHeight);

}  // namespace pt
