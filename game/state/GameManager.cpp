/*
 * Publishes the scene's settings, the device's abilities and the stored income level as static
 * fields, and reports play starting and finishing to the publisher. OnCreate fills the statics,
 * OnStart marks play as begun, and pause, resume and quit use isGameStarted and isGameFinished to
 * decide what to report. Platform, store and publisher may each be absent, and the steps that need
 * them are then skipped or fall back to defaults.
 */
#include "game/state/GameManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/store/ProgressStore.h"
#include "game/publisher/PublisherServices.h"
#include "game/state/ProgressKeys.h"
#include "game/state/StoredCount.h"

namespace pt {

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
  t.Field("hancuffOn", &GameManager::hancuffOn)
      .Field("restartKey", &GameManager::restartKey)
      .Field("isGameFinished", &GameManager::isGameFinished)
      .Field("isCostumeChange", &GameManager::isCostumeChange)
      .Field("ropeClone", &GameManager::ropeClone)
      .Field("handcuffGameObject", &GameManager::handcuffGameObject)
      .Static("isHandcuffsOn", &GameManager::isHandcuffsOn)
      .Static("costumeChange", &GameManager::costumeChange)
      .Static("safeVibrateOn", &GameManager::safeVibrateOn)
      .Static("hapticsSupported", &GameManager::hapticsSupported)
      .Static("moneyLevel", &GameManager::moneyLevel)
      .Static("isGameStarted", &GameManager::isGameStarted)
      .Method("Restart", &GameManager::Restart);
}

void GameManager::ResetStatics() {
  isHandcuffsOn = false;
  costumeChange = false;
  safeVibrateOn = false;
  hapticsSupported = false;
  moneyLevel = 0;
  isGameStarted = false;
}

void GameManager::OnCreate() {
  Runtime& rt = GetRuntime();
  Platform* platform = rt.Find<Platform>();
  ProgressStore* store = rt.Find<ProgressStore>();
  hapticsSupported = platform && platform->HapticsSupported();
  // A negative stored level reads as 0 with a warning; without a store the level is 0.
  moneyLevel = StoredCount(store, ProgressKeys::kIncome);
  // Only ever switched on here, so it stays set across scenes until ResetStatics.
  if (platform && platform->DeviceModel() == kSafeVibrateModel) safeVibrateOn = true;
  costumeChange = isCostumeChange;
  if (platform) {
    platform->SetVSync(0);
    platform->SetTargetFrameRate(60);
  }
  isHandcuffsOn = hancuffOn;
}

void GameManager::OnEnable() {
  restartKey.Enable(GetRuntime());
}

void GameManager::OnDisable() {
  restartKey.Disable();
}

void GameManager::OnStart() {
  isGameStarted = true;
  if (auto* publisher = PublisherServices::Of(GetRuntime())) publisher->OnGameStarted(1);
  restartKey.OnPerformed([this](const InputActionEvent&) { Restart(); });
}

// Deletes just the listed keys, so "Income" and "Handcuff", for example, survive. Scene 0 is the
// loader, which then picks the gameplay scene again.
void GameManager::Restart() {
  Runtime& rt = GetRuntime();
  if (ProgressStore* store = rt.Find<ProgressStore>())
    for (const char* key : ProgressKeys::kRestartDeletes) store->DeleteKey(key);
  rt.LoadScene(0);
}

// Setting the flag keeps a quit during the pause from reporting a second finish.
void GameManager::OnPause() {
  isGameFinished = true;
  if (auto* publisher = PublisherServices::Of(GetRuntime())) publisher->OnGameFinished(true, 0);
}

// A resume before the first OnStart reports nothing.
void GameManager::OnResume() {
  if (!isGameStarted) return;
  if (auto* publisher = PublisherServices::Of(GetRuntime())) publisher->OnGameStarted(1);
  isGameFinished = false;
}

void GameManager::OnQuit() {
  if (isGameFinished) return;
  isGameFinished = true;
  if (auto* publisher = PublisherServices::Of(GetRuntime())) publisher->OnGameFinished(true, 0);
}

}  // namespace pt
