#pragma once
// One single-channel atlas of signed distance fields for everything the interface draws: the
// glyphs of a TrueType font (through stb_truetype), a few procedural sprites and a solid
// texel for plain rectangles. Distance fields stay sharp at every text size and scale, so one
// bake serves labels of 12 px and banners of 80 px. Built on the CPU once; the renderer
// uploads Pixels().

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace pt {

// Texture coordinates of a region, 0..1.
struct AtlasRegion {
  Vec2 uv0, uv1;
};

struct Glyph {
  AtlasRegion region;
  Vec2 offset;  // of the quad's bottom-left corner from the pen on the baseline, base pixels, y up
  Vec2 size;    // of the quad, base pixels
  float advance = 0;  // base pixels
};

class SdfAtlas {
 public:
  static constexpr int kSize = 1024;
  static constexpr float kFontBase = 40;  // pixel height the glyphs are baked at
  static constexpr int kSpread = 6;       // pixels of distance either side of an edge

  // Bakes the font's glyphs and the sprites. False with error when the font can't be read.
  bool Build(const std::string& fontPath, std::string& error);

  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // A glyph, or the replacement for codepoints the font lacks.
  const Glyph& Find(uint32_t codepoint) const;
  // Base pixels from one baseline to the next, and above the baseline.
  float LineHeight() const { return lineHeight_; }
  float Ascent() const { return ascent_; }
  // A region of a sprite by name ("circle", "ring", "rounded", "triangle", "gear"), or null.
  const AtlasRegion* Sprite(std::string_view name) const;
  // A region that is inside everywhere: plain rectangles.
  const AtlasRegion& Solid() const { return solid_; }

  // Width in base pixels of one line of UTF-8 text.
  float MeasureLine(std::string_view utf8) const;

 private:
  bool Place(int w, int h, int& x, int& y);
  AtlasRegion RegionOf(int x, int y, int w, int h) const;
  void AddSprite(const char* name, int w, int h, float (*distance)(float x, float y, int w, int h));

  std::vector<uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::map<uint32_t, Glyph> glyphs_;
  Glyph missing_;
  std::map<std::string, AtlasRegion, std::less<>> sprites_;
  AtlasRegion solid_;
  float lineHeight_ = 0, ascent_ = 0;
};

// Decodes the next codepoint of UTF-8 text at i (advancing it); U+FFFD for broken bytes.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace pt
