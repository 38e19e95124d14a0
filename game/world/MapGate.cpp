/*
 * Turns the player's entry into the trigger into a stored map number followed by a scene load;
 * other colliders are ignored.
 */
#include "game/world/MapGate.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "game/state/ProgressKeys.h"

namespace pt {

void MapGate::Reflect(TypeBuilder<MapGate>& t) {
  t.Field("map", &MapGate::map).Field("buildIndex", &MapGate::buildIndex);
}

void MapGate::OnTriggerEnter(Collider& other) {
  if (!other.Object().CompareTag("Player")) return;
  Runtime& rt = GetRuntime();
  // Stored before the load, because MapForwarder reads this key when its scene starts and would
  // send the player onward on an old value.
  if (ProgressStore* store = rt.Find<ProgressStore>()) store->SetInt(ProgressKeys::kMap, map);
  Log::Info("map " + std::to_string(map));
  rt.LoadScene(buildIndex);
}

}  // namespace pt
