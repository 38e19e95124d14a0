#pragma once
// Named layers ("Default" is layer 0) and masks of them. The names come from the project's
// content; physics keeps its collision table by the same indices.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

inline constexpr int kMaxLayers = 32;

class LayerTable {
 public:
  LayerTable() : names_{"Default"} {}
  // Replaces the names; the first must be "Default". False if there are too many.
  bool Set(std::vector<std::string> names);
  // The index of a name, or -1.
  int IndexOf(std::string_view name) const;
  // The name of an index, or "" for one not named.
  const std::string& NameOf(int index) const;
  int Count() const { return int(names_.size()); }

 private:
  std::vector<std::string> names_;
};

struct LayerMask {
  uint32_t bits = 0xffffffffu;
  static LayerMask Of(int layer) { return {layer >= 0 && layer < kMaxLayers ? 1u << layer : 0u}; }
  bool Contains(int layer) const {
    return layer >= 0 && layer < kMaxLayers && (bits & (1u << layer)) != 0;
  }
  bool operator==(const LayerMask&) const = default;
};

}  // namespace pt
