/*
 * Spawns a coin for each landing spot and leaves the flight to the coin's own Money component.
 */
#include "game/justice/Judge.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "game/events/PlayEvents.h"
#include "game/money/Money.h"

namespace pt {

void Judge::Reflect(TypeBuilder<Judge>& t) {
  t.Field("coin", &Judge::coin)
      .Field("coinInitialPos", &Judge::coinInitialPos)
      .Field("coinTargets", &Judge::coinTargets);
}

void Judge::Success() {
  if (!coin) return;
  Scene& scene = *GetScene();
  // Without a spawn point the coins leave from the judge himself.
  Vec3 from = coinInitialPos ? coinInitialPos->Position() : Object().Position();
  for (const Ref<SceneObject>& spot : coinTargets) {
    SceneObject* copy = scene.Spawn(coin, from, Quat::Identity());
    // A failed spawn is not recorded as thrown, and the remaining spots still get their coins.
    if (!copy) continue;
    RecordPlay(GetRuntime(), PlayEventKind::CoinThrown);
    // SetTarget starts the flight even when the spot is empty; Money then lands the coin where it
    // was spawned.
    if (Money* money = copy->GetComponent<Money>()) money->SetTarget(spot.Get());
  }
}

}  // namespace pt
