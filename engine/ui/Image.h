#pragma once
// An image: a coloured rectangle (or the front end's picture named by sprite), optionally
// filled in part: horizontally from one side, or radially around its centre.

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace pt {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Radial360 };
// Horizontal: left or right. Radial: the edge the sweep starts from.
enum class FillOrigin { Left, Right, Bottom, Top };

template <>
struct EnumNames<ImageType> {
  static constexpr std::array<const char*, 2> kNames = {"simple", "filled"};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array<const char*, 2> kNames = {"horizontal", "radial360"};
};
template <>
struct EnumNames<FillOrigin> {
  static constexpr std::array<const char*, 4> kNames = {"left", "right", "bottom", "top"};
};

class Image : public Graphic {
  PT_COMPONENT_OF(Image, Graphic)
 public:
  std::string sprite;  // the front end's picture; empty draws a plain rectangle
  ImageType imageType = ImageType::Simple;  // not "type": content uses that for the class
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;  // 0..1; filled images only
  FillOrigin fillOrigin = FillOrigin::Bottom;
  bool fillClockwise = true;

  static void Reflect(TypeBuilder<Image>& t);

  // The shown part of rect as a triangle fan (the first point is the fan's centre for a
  // radial fill, a corner otherwise); empty when nothing shows.
  void FillShape(UiRect rect, std::vector<Vec2>& out) const;
};

}  // namespace pt
