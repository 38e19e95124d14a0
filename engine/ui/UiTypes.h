#pragma once
// Small value types of the interface: rectangles, touch padding, text alignment, and the
// content form of named enums.

#include <array>
#include <string>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace pt {

// An axis-aligned rectangle, y up.
struct UiRect {
  Vec2 min, max;
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  // Edges included; an empty rectangle holds nothing.
  bool Contains(Vec2 p) const {
    return Width() > 0 && Height() > 0 && p.x >= min.x && p.x <= max.x && p.y >= min.y &&
           p.y <= max.y;
  }
  bool operator==(const UiRect&) const = default;
};

// How far a touch area reaches beyond its rectangle on each side, in the element's own units.
// Positive widens, negative narrows. In content: [left, bottom, right, top].
struct TouchPadding {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool operator==(const TouchPadding&) const = default;
};

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// An enum written in content by name: specialise EnumNames with its names in value order.
template <class E>
struct EnumNames;

template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array<const char*, 9> kNames = {"upperLeft",  "upperCenter",  "upperRight",
                                                        "middleLeft", "middleCenter", "middleRight",
                                                        "lowerLeft",  "lowerCenter",  "lowerRight"};
};

std::string EnumNameList(const char* const* names, size_t count);

template <class E>
struct FieldTraits<E, std::void_t<decltype(EnumNames<E>::kNames)>> {
  static constexpr const char* kName = "enum";
  static JsonOf<E> Save(const E& v, const DumpContext&) {
    return EnumNames<E>::kNames.at(size_t(v));
  }
  static std::string Load(E& v, const JsonOf<E>& j, LoadContext&) {
    const auto& names = EnumNames<E>::kNames;
    if (j.is_string())
      for (size_t i = 0; i < names.size(); ++i)
        if (j.template get<std::string>() == names[i]) {
          v = E(i);
          return {};
        }
    return JsonTypeError(EnumNameList(names.data(), names.size()).c_str(), j);
  }
};

template <>
struct FieldTraits<TouchPadding> {
  static constexpr const char* kName = "padding";
  static Json Save(const TouchPadding& v, const DumpContext&);
  static std::string Load(TouchPadding& v, const Json& j, LoadContext&);
};

}  // namespace pt
