/*
 * Bakes glyphs and procedural shapes into one square byte image in which 128 marks an outline,
 * higher values lie inside and lower ones outside. Build runs first: it empties the shelves and
 * both tables, then places the solid block, the glyphs and the sprites in that order, with Place
 * handing out the room. Later calls only look things up, and what Find and Sprite return points
 * into the tables, so it must not be kept across another Build.
 */
#include "app/desktop/SdfAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace pt {
namespace {

constexpr float kValueScale = 127.0f / SdfAtlas::kSpread;  // atlas units per pixel of distance

// Distance in pixels, positive inside, to a byte: 0 gives 128, 6 inside gives 255 and 6 outside
// gives 1. Anything farther is clamped, as the cast to a byte needs.
uint8_t Encode(float insideDistance) {
  return uint8_t(std::clamp(128.0f + insideDistance * kValueScale, 0.0f, 255.0f));
}

// The characters the game's texts use: ASCII, Latin-1 and the Turkish letters of its names.
std::vector<uint32_t> Codepoints() {
  std::vector<uint32_t> out;
  for (uint32_t c = 32; c < 127; ++c) out.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) out.push_back(c);
  for (uint32_t c : {286u, 287u, 304u, 305u, 350u, 351u, 8226u, 8230u, 8364u, 8594u})
    out.push_back(c);
  return out;
}

// The shape functions share one convention: x, y in the sprite's box of w by h, result in pixels,
// positive inside. Here the centre of a 96 px box gives 48 and its rim 0.
float Circle(float x, float y, int w, int h) {
  float r = std::min(w, h) * 0.5f;
  return r - std::hypot(x - w * 0.5f, y - h * 0.5f);
}

// Distance to the middle line of the band, taken from half its thickness. In a 96 px box the band
// is 10.56 wide, so its middle runs at radius 42.72 and its outer edge just touches the box.
float Ring(float x, float y, int w, int h) {
  float r = std::min(w, h) * 0.5f, thickness = r * 0.22f;
  return thickness * 0.5f -
         std::fabs(std::hypot(x - w * 0.5f, y - h * 0.5f) - (r - thickness * 0.5f));
}

// Folds the point into one quadrant and measures from an inner box shrunk by the radius. For 96 px
// the radius is 28.8: the middle of the left edge gives 0, the box's corner about -11.9.
// UiBatch::RoundedRect relies on the factor 0.3.
float Rounded(float x, float y, int w, int h) {
  float radius = std::min(w, h) * 0.3f;
  float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - radius);
  float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - radius);
  float outside =
      std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
  return radius - outside;
}

// Pointing up: apex at the top centre (y grows downward in the bitmap).
float Triangle(float x, float y, int w, int h) {
  Vec2 a{w * 0.5f, 0}, b{float(w), float(h)}, c{0, float(h)};
  // Signed distance to the line through p0 and p1, positive outside. The normal points outward
  // only for the order a, b, c used below; reversing it would turn the shape inside out.
  auto edge = [&](Vec2 p0, Vec2 p1) {
    Vec2 d = p1 - p0;
    Vec2 n = Vec2{d.y, -d.x}.Normalized();
    return (x - p0.x) * n.x + (y - p0.y) * n.y;
  };
  return -std::max({edge(a, b), edge(b, c), edge(c, a)});
}

// A cog of eight teeth with a hole: the settings button's picture.
float Gear(float x, float y, int w, int h) {
  float size = std::min(w, h);
  float px = x - w * 0.5f, py = y - h * 0.5f, r = std::hypot(px, py);
  // The cosine peaks eight times a turn. Scaling and clamping it flattens tips and gaps: from 0.2
  // up the tooth is full, from -0.2 down there is none. For 96 px the outline thus swings between
  // radius 34.56 and 48.
  float tooth = std::clamp(std::cos(8 * std::atan2(py, px)) * 2.5f + 0.5f, 0.0f, 1.0f);
  float outer = size * (0.36f + 0.14f * tooth) - r;
  float hole = r - size * 0.16f;
  // The smaller of two distances is the overlap of the shapes: within the outline and beyond the
  // hole.
  return std::min(outer, hole);
}

}  // namespace

// Needs i < s.size(). At least one byte is consumed on every path, so loops that run until i
// reaches the end do finish.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return uint8_t(s[k]); };
  uint8_t b0 = byte(i++);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. E2 82 AC starts
  // with 2, becomes 130, then 8364.
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so decoding resumes with it and a following
    // ASCII character survives.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

// Shelf packing: pieces go left to right, and a full row starts the next one below its tallest
// piece. x and y are written only on success. The extra 1 in width and height leaves a gap between
// neighbours.
bool SdfAtlas::Place(int w, int h, int& x, int& y) {
  if (shelfX_ + w > kSize) {
    shelfX_ = 0;
    shelfY_ += shelfH_;
    shelfH_ = 0;
  }
  if (w > kSize || shelfY_ + h > kSize) return false;
  x = shelfX_, y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h + 1);
  return true;
}

AtlasRegion SdfAtlas::RegionOf(int x, int y, int w, int h) const {
  // Image rows run top-down, and so does the texture as uploaded: v grows downward.
  return {{float(x) / kSize, float(y + h) / kSize}, {float(x + w) / kSize, float(y) / kSize}};
}

// The field is baked with kSpread extra pixels on each side, 108 x 108 for a 96 px sprite, so the
// falloff outside the edge has room. The region stored leaves that margin out, so a quad's sides
// match the shape's box. With no room left the name stays unknown and Sprite gives null.
void SdfAtlas::AddSprite(const char* name, int w, int h,
                         float (*distance)(float x, float y, int w, int h)) {
  int pw = w + 2 * kSpread, ph = h + 2 * kSpread, x, y;
  if (!Place(pw, ph, x, y)) return;
  for (int j = 0; j < ph; ++j)
    for (int i = 0; i < pw; ++i)
      pixels_[size_t(y + j) * kSize + x + i] =
          Encode(distance(i - kSpread + 0.5f, j - kSpread + 0.5f, w, h));
  sprites_[name] = RegionOf(x + kSpread, y + kSpread, w, h);
}

bool SdfAtlas::Build(const std::string& fontPath, std::string& error) {
  std::ifstream in(fontPath, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  // stbtt_fontinfo points into ttf without copying it, so the bytes must stay alive until the last
  // glyph is baked.
  stbtt_fontinfo font;
  if (ttf.empty() ||
      !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = fontPath + ": can't read the font";
    return false;
  }
  pixels_.assign(size_t(kSize) * kSize, 0);
  shelfX_ = shelfY_ = shelfH_ = 0;
  glyphs_.clear();
  sprites_.clear();

  // The solid texel block first, so plain rectangles sample pure inside.
  int sx = 0, sy = 0;
  Place(4, 4, sx, sy);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) pixels_[size_t(sy + j) * kSize + sx + i] = 255;
  // Only the inner 2 x 2 of the 4 x 4 block is used, so filtering at the region's border still
  // meets 255.
  solid_ = RegionOf(sx + 1, sy + 1, 2, 2);

  float scale = stbtt_ScaleForPixelHeight(&font, kFontBase);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  ascent_ = ascent * scale;
  // The font's descent is negative below the baseline, so subtracting it adds to the height.
  lineHeight_ = (ascent - descent + gap) * scale;
  for (uint32_t cp : Codepoints()) {
    int index = stbtt_FindGlyphIndex(&font, int(cp));
    // Index 0 means the font lacks the character; skipping it lets Find fall back to missing_. The
    // question mark is kept regardless, because missing_ is copied from it.
    if (index == 0 && cp != '?') continue;
    int advance, bearing;
    stbtt_GetGlyphHMetrics(&font, index, &advance, &bearing);
    Glyph g;
    g.advance = advance * scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The edge value 128 and kValueScale match Encode, so glyphs and sprites can be drawn with the
    // same threshold.
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&font, scale, index, kSpread, 128, kValueScale, &w, &h, &xoff, &yoff);
    // A glyph without an outline, such as the space, has no field. It is still stored with size 0,
    // so it moves the pen and draws nothing; the same happens when the atlas is full.
    if (sdf) {
      int x, y;
      if (Place(w, h, x, y)) {
        for (int j = 0; j < h; ++j)
          std::copy_n(sdf + size_t(j) * w, w, pixels_.data() + size_t(y + j) * kSize + x);
        g.region = RegionOf(x, y, w, h);
        // stb measures y downward from the baseline; ours grows upward.
        g.offset = {float(xoff), float(-(yoff + h))};
        g.size = {float(w), float(h)};
      }
      stbtt_FreeSDF(sdf, nullptr);
    }
    glyphs_[cp] = g;
  }
  missing_ = glyphs_.count('?') ? glyphs_['?'] : Glyph{};

  AddSprite("circle", 96, 96, Circle);
  AddSprite("ring", 96, 96, Ring);
  AddSprite("rounded", 96, 96, Rounded);
  AddSprite("triangle", 96, 96, Triangle);
  AddSprite("gear", 96, 96, Gear);
  return true;
}

const Glyph& SdfAtlas::Find(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? missing_ : it->second;
}

const AtlasRegion* SdfAtlas::Sprite(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

// Sums plain advances without kerning, just as UiBatch::Text moves its pen; the two must agree or
// aligned text shifts. A line break is not treated specially here.
float SdfAtlas::MeasureLine(std::string_view utf8) const {
  float w = 0;
  for (size_t i = 0; i < utf8.size();) w += Find(NextCodepoint(utf8, i)).advance;
  return w;
}

}  // namespace pt
