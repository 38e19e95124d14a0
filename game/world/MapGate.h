#pragma once
// A gate between the maps: the officer walking into its trigger stores the map it leads to under
// "Map" and loads that map's scene.

#include "engine/core/Component.h"

namespace pt {

class MapGate : public Component {
  PT_COMPONENT(MapGate)
 public:
  int map = 2;         // the map stored: 1 the first, 2 the second
  int buildIndex = 4;  // the scene loaded

  static void Reflect(TypeBuilder<MapGate>& t);

 protected:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace pt
