#pragma once
// Named collision layers and the table of which layers' solid colliders block each other.
// Layer 0 is "Default". Triggers and sphere overlaps ignore the table (they use masks or
// nothing at all); only solid-against-solid contact and the character mover's sweeps obey it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pt {

class LayerTable {
 public:
  static constexpr int kMaxLayers = 32;
  static constexpr std::string_view kDefault = "Default";

  // "Default" at index 0, no other names, every layer blocks every layer.
  LayerTable();

  // Index of the layer with this name, or -1.
  int IndexOf(std::string_view name) const;
  // The layer's name; empty for an unnamed layer or an index out of range.
  const std::string& Name(int layer) const;
  // Names a layer; false when the index is out of range or another layer has the name.
  bool SetName(int layer, std::string name);
  // Names the first unnamed layer and returns its index; the existing index when the name is
  // already taken; -1 when every layer is named.
  int Add(std::string name);
  // Whether solids on a and b block each other (symmetric).
  void SetCollides(int a, int b, bool collides);
  bool Collides(int a, int b) const { return Valid(a) && Valid(b) && ((rows_[a] >> b) & 1u) != 0; }
  // The bit mask of the named layers; unknown names add nothing.
  uint32_t MaskOf(std::initializer_list<std::string_view> names) const;
  static bool Valid(int layer) { return layer >= 0 && layer < kMaxLayers; }

  bool operator==(const LayerTable&) const = default;

 private:
  std::array<std::string, kMaxLayers> names_;
  std::array<uint32_t, kMaxLayers> rows_;
};

}  // namespace pt
