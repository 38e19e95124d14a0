/*
 * While switched on, watches the balance each tick and turns each newly reached threshold into a
 * camera flight that reveals an area. currentState counts the areas shown: it is read from the
 * store on creation, decides which areas start visible, and is written back before each flight
 * begins. The three lists run in parallel, so one index names a threshold, a flight target and the
 * area to reveal.
 */
#include "game/economy/ZoomManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/events/PlayEvents.h"
#include "game/state/ProgressKeys.h"
#include "game/state/StoredCount.h"

namespace pt {

void ZoomManager::Reflect(TypeBuilder<ZoomManager>& t) {
  t.Field("cameraFollow", &ZoomManager::cameraFollow)
      .Field("moneyManager", &ZoomManager::moneyManager)
      .Field("isAreaZoomActive", &ZoomManager::isAreaZoomActive)
      .Field("timers", &ZoomManager::timers)
      .Field("currentState", &ZoomManager::currentState)
      .Field("requiredMoneyAmounts", &ZoomManager::requiredMoneyAmounts)
      .Field("zoomableAreas", &ZoomManager::zoomableAreas)
      .Field("areasToUnlock", &ZoomManager::areasToUnlock)
      .Validate([](const ZoomManager& z) -> std::string {
        if (z.timers.size() < 3) return "timers: needs three durations (fly-in, hold, fly-back)";
        size_t n = z.requiredMoneyAmounts.size();
        if (z.zoomableAreas.size() != n || z.areasToUnlock.size() != n)
          return "requiredMoneyAmounts, zoomableAreas and areasToUnlock: need one entry per "
                 "area each (" +
                 std::to_string(n) + ", " + std::to_string(z.zoomableAreas.size()) + ", " +
                 std::to_string(z.areasToUnlock.size()) + ")";
        return MoneyManager::NegativeAmount("requiredMoneyAmounts", z.requiredMoneyAmounts);
      });
}

void ZoomManager::OnCreate() {
  cameraFollow = Ref<CameraFollow>(GetScene()->FindFirst<CameraFollow>());
  moneyManager = Ref<MoneyManager>(GetScene()->FindFirst<MoneyManager>());
  ProgressStore* store = GetRuntime().Find<ProgressStore>();
  currentState = StoredCount(store, ProgressKeys::kZoomState);
}

void ZoomManager::OnStart() {
  if (!isAreaZoomActive) return;
  // Everything is hidden first, then the areas already counted come back: with 2 stored, areas 0
  // and 1 show.
  for (auto& area : areasToUnlock)
    if (area) area->SetActive(false);
  for (int k = 0; k < currentState && k < int(areasToUnlock.size()); ++k)
    if (areasToUnlock[k]) areasToUnlock[k]->SetActive(true);
}

void ZoomManager::OnTick() {
  if (!isAreaZoomActive || !moneyManager) return;
  int count = int(requiredMoneyAmounts.size());
  if (count < currentState || count <= 0) return;
  ProgressStore* store = GetRuntime().Find<ProgressStore>();
  for (int k = 0; k < count; ++k) {
    // The second test passes over areas already counted. With thresholds 100, 300 and 1000,
    // currentState 0 and a balance of 500, k = 0 and k = 1 both pass in this one tick and leave
    // currentState at 2. Ascending thresholds keep the count and the index in step.
    if (moneyManager->Money() >= requiredMoneyAmounts[k] && currentState < k + 1) {
      ++currentState;
      if (store) store->SetInt(ProgressKeys::kZoomState, currentState);
      RecordPlay(GetRuntime(), PlayEventKind::AreaRevealed, k);
      ZoomToPurchasableArea(k);
    }
  }
}

void ZoomManager::ZoomToPurchasableArea(int areaCode) {
  if (!cameraFollow || areaCode < 0) return;
  // A missing entry becomes an empty reference, and a missing duration 0, instead of an
  // out-of-range read.
  auto at = [&](const std::vector<Ref<SceneObject>>& list) {
    return size_t(areaCode) < list.size() ? list[size_t(areaCode)] : Ref<SceneObject>();
  };
  auto timer = [&](size_t i) { return i < timers.size() ? timers[i] : 0.0f; };
  cameraFollow->StartSequence(cameraFollow->ZoomToSpecificPoint(
      at(zoomableAreas), timer(0), timer(1), timer(2), at(areasToUnlock)));
}

}  // namespace pt
