#pragma once
// On the first map: a player whose stored map is the second goes on to it in the scene's first
// frame; otherwise the portal to it stays hidden until every area key reads 1.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace pt {

class MapForwarder : public Component {
  PT_COMPONENT(MapForwarder)
 public:
  std::vector<std::string> areaKeys;  // the first map's areas, all bought to open the portal
  Ref<SceneObject> portal;            // the portal's spot and gate, shown once they are
  int secondMap = 2;                  // the "Map" value of the second map
  int secondMapIndex = 4;             // its build index

  // Every area key reads 1.
  bool AllBought() const;

  static void Reflect(TypeBuilder<MapForwarder>& t);

 protected:
  void OnStart() override;
  void OnTick() override;
};

}  // namespace pt
