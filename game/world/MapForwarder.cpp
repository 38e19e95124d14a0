/*
 * Reads the stored progress to decide, at start, between loading the second map and setting the
 * portal, which OnTick then opens once AllBought turns true.
 */
#include "game/world/MapForwarder.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/store/ProgressStore.h"
#include "game/state/ProgressKeys.h"

namespace pt {

void MapForwarder::Reflect(TypeBuilder<MapForwarder>& t) {
  t.Field("areaKeys", &MapForwarder::areaKeys)
      .Field("portal", &MapForwarder::portal)
      .Field("secondMap", &MapForwarder::secondMap)
      .Field("secondMapIndex", &MapForwarder::secondMapIndex);
}

// A key that was never stored reads 0 and keeps the portal shut, as does a missing store; an empty
// key list counts as all bought.
bool MapForwarder::AllBought() const {
  ProgressStore* store = GetRuntime().Find<ProgressStore>();
  if (!store) return false;
  for (const std::string& key : areaKeys)
    if (store->GetInt(key, 0) != 1) return false;
  return true;
}

void MapForwarder::OnStart() {
  ProgressStore* store = GetRuntime().Find<ProgressStore>();
  // The default of 1 keeps a player with no stored map here.
  if (store && store->GetInt(ProgressKeys::kMap, 1) == secondMap) {
    GetRuntime().LoadScene(secondMapIndex);
    return;
  }
  if (portal) portal->SetActive(AllBought());
}

void MapForwarder::OnTick() {
  // Watched until it opens; an area is never sold back.
  if (portal && !portal->ActiveSelf() && AllBought()) portal->SetActive(true);
}

}  // namespace pt
