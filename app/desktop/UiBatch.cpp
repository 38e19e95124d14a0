/*
 * Turns rectangles, fans and text into one growing list of triangles, whose order is the drawing
 * order. Graphic picks the way for an interface element; shapes end in Fan, text goes through
 * Lines for wrapping, and both emit through Vertex, which applies the current transform. lines_
 * and fan_ are scratch space overwritten by later calls, and the lines are views into the caller's
 * text.
 */
#include "app/desktop/UiBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace pt {
namespace {

void Pack(Color c, uint8_t out[4]) {
  out[0] = uint8_t(std::lround(Clamp01(c.r) * 255));
  out[1] = uint8_t(std::lround(Clamp01(c.g) * 255));
  out[2] = uint8_t(std::lround(Clamp01(c.b) * 255));
  out[3] = uint8_t(std::lround(Clamp01(c.a) * 255));
}

// t runs from the bottom left (0, 0) to the top right (1, 1). Regions hold their bottom edge in
// uv0, so no flip is needed.
Vec2 Uv(const AtlasRegion& r, Vec2 t) {
  return {Lerp(r.uv0.x, r.uv1.x, t.x), Lerp(r.uv0.y, r.uv1.y, t.y)};
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

// On a screen 100 high, y = 10 with height 20 becomes 70 to 90.
UiRect FromTopLeft(float x, float y, float width, float height, float screenHeight) {
  return {{x, screenHeight - y - height}, {x + width, screenHeight - y}};
}

// Only the pointer is kept: the matrix must outlive the drawing done with it. It affects later
// vertices, not those already in the list.
void UiBatch::SetTransform(const Mat4* canvasToWorld) {
  transform_ = canvasToWorld;
}

void UiBatch::Vertex(Vec2 p, Vec2 uv, const uint8_t rgba[4]) {
  UiVertex v;
  v.position = transform_ ? transform_->TransformPoint({p.x, p.y, 0}) : Vec3{p.x, p.y, 0};
  v.uv = uv;
  for (int i = 0; i < 4; ++i) v.rgba[i] = rgba[i];
  vertices_.push_back(v);
}

void UiBatch::Rect(UiRect rect, Color color, const AtlasRegion* sprite) {
  Vec2 corners[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
  Fan(corners, rect, color, sprite);
}

void UiBatch::RoundedRect(UiRect rect, Color color, float radius) {
  const AtlasRegion* sprite = atlas_.Sprite("rounded");
  if (!sprite) {
    Rect(rect, color);
    return;
  }
  // The sprite's corner arcs fit in its outer thirds (radius 0.3 of its side).
  float s = std::min({radius / 0.9f, rect.Width() * 0.5f, rect.Height() * 0.5f});
  // An arc of 0.3 of the side fills 0.9 of a third, so a radius of 18 takes patches of 20. The
  // limit of half the width or height keeps opposite corners from overlapping.
  float xs[4] = {rect.min.x, rect.min.x + s, rect.max.x - s, rect.max.x};
  float ys[4] = {rect.min.y, rect.min.y + s, rect.max.y - s, rect.max.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      AtlasRegion part{Uv(*sprite, {i / 3.0f, j / 3.0f}),
                       Uv(*sprite, {(i + 1) / 3.0f, (j + 1) / 3.0f})};
      // When the corners use up the whole width or height, the middle strip is empty and is
      // skipped.
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
        Rect({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, color, &part);
    }
}

void UiBatch::Fan(std::span<const Vec2> points, UiRect rect, Color color,
                  const AtlasRegion* sprite) {
  if (points.size() < 3 || color.a <= 0) return;
  const AtlasRegion& region = sprite ? *sprite : atlas_.Solid();
  uint8_t rgba[4];
  Pack(color, rgba);
  Vec2 size = rect.Size();
  // Texture coordinates follow a point's place in the rectangle, so a half-filled image shows half
  // the sprite, not a squeezed whole. A side of zero length maps to 0 instead of dividing by it.
  auto uvOf = [&](Vec2 p) {
    Vec2 t{size.x > 0 ? (p.x - rect.min.x) / size.x : 0,
           size.y > 0 ? (p.y - rect.min.y) / size.y : 0};
    return Uv(region, t);
  };
  // n points give n - 2 triangles, so a rectangle takes 6 vertices.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    Vertex(points[0], uvOf(points[0]), rgba);
    Vertex(points[i], uvOf(points[i]), rgba);
    Vertex(points[i + 1], uvOf(points[i + 1]), rgba);
  }
}

void UiBatch::Lines(UiRect rect, std::string_view text, float scale) {
  lines_.clear();
  float maxWidth = rect.Width();
  size_t start = 0;
  // Equality is let through so that text ending in a line break gets its empty last line: "a\n"
  // gives two lines.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    // Greedy wrapping at spaces; a single word wider than the rectangle stays whole.
    while (true) {
      float width = atlas_.MeasureLine(paragraph) * scale;
      // Half a pixel of slack absorbs rounding when the rectangle was sized to the text. A width
      // of zero or less turns wrapping off.
      if (width <= maxWidth + 0.5f || maxWidth <= 0) {
        lines_.push_back({paragraph, width});
        break;
      }
      size_t cut = std::string_view::npos;
      // Searches from the end for the longest head that fits. If "one two" fits but "one two
      // three" doesn't, the cut is at 7. Index 0 is left out, so this search can't yield an empty
      // head.
      for (size_t i = paragraph.size(); i-- > 1;) {
        if (!IsSpace(paragraph[i])) continue;
        if (atlas_.MeasureLine(paragraph.substr(0, i)) * scale <= maxWidth) {
          cut = i;
          break;
        }
      }
      // No head fits: the cut falls at the first space, so an overlong word gets a line to itself.
      if (cut == std::string_view::npos) cut = paragraph.find(' ');
      if (cut == std::string_view::npos) {
        lines_.push_back({paragraph, width});
        break;
      }
      std::string_view head = paragraph.substr(0, cut);
      lines_.push_back({head, atlas_.MeasureLine(head) * scale});
      // The spaces at the break are dropped, so the next line starts with a word.
      size_t next = cut;
      while (next < paragraph.size() && IsSpace(paragraph[next])) ++next;
      paragraph = paragraph.substr(next);
    }
    start = end + 1;
  }
}

void UiBatch::Text(UiRect rect, std::string_view text, float pixels, TextAlignment alignment,
                   Color color) {
  if (text.empty() || pixels <= 0 || color.a <= 0) return;
  float scale = pixels / SdfAtlas::kFontBase;
  Lines(rect, text, scale);
  int a = int(alignment);
  // Relies on the enum counting from 0 in rows of three: 4 is column 1, row 1, the centre.
  int column = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
  float lineHeight = atlas_.LineHeight() * scale;
  float block = lineHeight * float(lines_.size());
  // Two lines of 20 around a centre of 100 start at 120. Nothing is clipped: text too tall for the
  // rectangle runs over its edges.
  float top = row == 0   ? rect.max.y
              : row == 1 ? rect.Center().y + block * 0.5f
                         : rect.min.y + block;
  uint8_t rgba[4];
  Pack(color, rgba);
  float baseline = top - atlas_.Ascent() * scale;
  for (const Line& line : lines_) {
    float x = column == 0   ? rect.min.x
              : column == 1 ? rect.Center().x - line.width * 0.5f
                            : rect.max.x - line.width;
    for (size_t i = 0; i < line.text.size();) {
      const Glyph& g = atlas_.Find(NextCodepoint(line.text, i));
      if (g.size.x > 0) {
        Vec2 p0{x + g.offset.x * scale, baseline + g.offset.y * scale};
        Vec2 p1 = p0 + g.size * scale;
        Vec2 uv0 = g.region.uv0, uv1 = g.region.uv1;
        Vertex(p0, uv0, rgba);
        Vertex({p1.x, p0.y}, {uv1.x, uv0.y}, rgba);
        Vertex(p1, uv1, rgba);
        Vertex(p0, uv0, rgba);
        Vertex(p1, uv1, rgba);
        Vertex({p0.x, p1.y}, {uv0.x, uv1.y}, rgba);
      }
      x += g.advance * scale;
    }
    baseline -= lineHeight;
  }
}

void UiBatch::Graphic(const UiDrawItem& item) {
  // The pt:: is needed, since inside the class Graphic and Text name the methods.
  const pt::Graphic* g = item.graphic;
  if (const auto* text = dynamic_cast<const pt::Text*>(g)) {
    float pixels = float(text->fontSize) * item.scale.y;
    Color c = text->color;
    // Light text gets a soft drop shadow, so a gold balance reads over grass and sky alike.
    if (0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.6f) {
      // The shadow is offset by 6% of the text size, at least 1: text of 40 drops 2.4 right and
      // down. It is emitted before the text so that it lies beneath.
      float drop = std::max(1.0f, pixels * 0.06f);
      UiRect shadow{item.rect.min + Vec2{drop, -drop}, item.rect.max + Vec2{drop, -drop}};
      Text(shadow, text->text, pixels, text->alignment, {0.1f, 0.12f, 0.18f, c.a * 0.55f});
    }
    Text(item.rect, text->text, pixels, text->alignment, c);
    return;
  }
  if (const auto* image = dynamic_cast<const Image*>(g)) {
    const AtlasRegion* sprite = image->sprite.empty() ? nullptr : atlas_.Sprite(image->sprite);
    // insert reports true only for a new name, so a missing sprite is logged once, not every
    // frame.
    if (!sprite && !image->sprite.empty() && warned_.insert(image->sprite).second)
      Log::Warning("no sprite named \"" + image->sprite + "\": drawn as a plain rectangle");
    // Stretching the sprite over a long button would distort its corners, so it is cut in nine;
    // 100 x 50 gets a radius of 10. Other image types need their fill shape and take the fan
    // below.
    if (image->sprite == "rounded" && image->imageType == ImageType::Simple) {
      RoundedRect(item.rect, image->color, std::min(item.rect.Width(), item.rect.Height()) * 0.2f);
      return;
    }
    image->FillShape(item.rect, fan_);
    Fan(fan_, item.rect, image->color, sprite);
    return;
  }
  Rect(item.rect, g->color);
}

}  // namespace pt
