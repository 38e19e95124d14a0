/*
 * Looks layer names up in one vector, where a layer's index is its place in the list given to Set.
 */
#include "engine/core/Layers.h"

namespace pt {

bool LayerTable::Set(std::vector<std::string> names) {
  // A refused list leaves the old names in place.
  if (names.empty() || names.size() > size_t(kMaxLayers) || names[0] != "Default") return false;
  names_ = std::move(names);
  return true;
}

int LayerTable::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return int(i);
  return -1;
}

const std::string& LayerTable::NameOf(int index) const {
  static const std::string none;
  return index >= 0 && index < int(names_.size()) ? names_[index] : none;
}

}  // namespace pt
