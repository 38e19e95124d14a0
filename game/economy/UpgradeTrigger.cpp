#include "game/economy/UpgradeTrigger.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "game/camera/CameraFollow.h"
#include "game/economy/AreaPop.h"
#include "game/game_state/LoadingBar.h"
#include "game/game_state/Vibration.h"
#include "game/publisher/PublisherServices.h"

namespace pt {

void UpgradeTrigger::Reflect(TypeBuilder<UpgradeTrigger>& t) {
  t.Field("purchasableID", &UpgradeTrigger::purchasableID)
      .Field("loadingBar", &UpgradeTrigger::loadingBar)
      .Field("cost", &UpgradeTrigger::cost)
      .Field("moneyManager", &UpgradeTrigger::moneyManager)
      .Field("waitTimer", &UpgradeTrigger::waitTimer)
      .Field("currentTimer", &UpgradeTrigger::currentTimer)
      .Field("activeObject", &UpgradeTrigger::activeObject)
      .Field("deactiveObject", &UpgradeTrigger::deactiveObject)
      .Field("deactiveObject2", &UpgradeTrigger::deactiveObject2)
      .Field("grayPart", &UpgradeTrigger::grayPart)
      .Field("freeImageGameObject", &UpgradeTrigger::freeImageGameObject)
      .Field("isCooldownOn", &UpgradeTrigger::isCooldownOn)
      .Method("CooldownFinish", &UpgradeTrigger::CooldownFinish);
}

bool UpgradeTrigger::IsBought() const {
  ProgressStore* store = GetRuntime().Find<ProgressStore>();
  return store && store->GetInt(purchasableID, 0) == 1;
}

void UpgradeTrigger::RefreshPurchasable() {
  if (!activeObject || !deactiveObject) return;
  bool bought = IsBought();
  activeObject->SetActive(bought);
  deactiveObject->SetActive(!bought);
  if (deactiveObject2) deactiveObject2->SetActive(!bought);
}

void UpgradeTrigger::CooldownFinish() {
  isCooldownOn = false;
}

void UpgradeTrigger::OnCreate() {
  moneyManager = Ref<MoneyManager>(GetScene()->FindFirst<MoneyManager>());
  // The badge first: hiding a bought spot's pad may end this walk (the pad can be the spot).
  freeImageGameObject.Reset();
  for (SceneObject* child : Object().Children())
    if (child->Name() == kFreeBadge) {
      freeImageGameObject = Ref<SceneObject>(child);
      break;
    }
  grayPart = HideLoadingBar(loadingBar.Get());
  RefreshPurchasable();
}

void UpgradeTrigger::OnEnable() {
  RefreshPurchasable();
}

void UpgradeTrigger::OnTick() {
  if (!freeImageGameObject || !moneyManager) return;
  bool show = moneyManager->Money() < cost;
  if (freeImageGameObject->ActiveSelf() != show) freeImageGameObject->SetActive(show);
}

void UpgradeTrigger::Fill(float dt) {
  currentTimer += dt;
  if (grayPart) grayPart->SetActive(true);
  if (loadingBar) loadingBar->fillAmount = waitTimer > 0 ? currentTimer / waitTimer : 1.0f;
}

void UpgradeTrigger::ResetBar() {
  currentTimer = 0;
  if (loadingBar) loadingBar->fillAmount = 0;
  if (grayPart) grayPart->SetActive(false);
}

void UpgradeTrigger::OnTriggerStep(Collider& other) {
  if (!other.Object().CompareTag("Player") || isCooldownOn) return;
  PublisherServices* publisher = PublisherServices::Of(GetRuntime());
  if (publisher && publisher->IsInterstitialOrRewardedVisible()) return;
  // A bought spot left standing never charges twice.
  if (IsBought() || !moneyManager) return;
  float dt = GetTime().delta;
  if (moneyManager->Money() >= cost) {
    Fill(dt);
    if (currentTimer < waitTimer) return;
    // The purchase never waits for the advert.
    if (publisher) publisher->ShowInterstitial([] {}, -1, false);
    Complete(true);
  } else if (freeImageGameObject) {
    Fill(dt);
    if (currentTimer < waitTimer) return;
    // Asked again every step while the bar stays full and no video shows.
    Ref<UpgradeTrigger> self(this);
    auto done = [self](bool earned) {
      if (self) self->RewardedDone(earned);
    };
    if (publisher) {
      publisher->ShowRewarded(done);
    } else {
      done(false);
    }
  }
}

void UpgradeTrigger::RewardedDone(bool earned) {
  if (earned) Complete(false);
}

void UpgradeTrigger::Complete(bool paid) {
  Runtime& rt = GetRuntime();
  isCooldownOn = true;
  if (auto* camera = GetScene()->FindFirst<CameraFollow>())
    camera->StartSequence(camera->ZoomControl(activeObject));
  Invoke("CooldownFinish", kCooldown);
  if (paid) Feedback::HeavyImpact(rt);
  ResetBar();
  if (ProgressStore* store = rt.Find<ProgressStore>()) store->SetInt(purchasableID, 1);
  if (paid && moneyManager) moneyManager->SetMoney(moneyManager->Money() - cost);
  char line[160];
  if (paid) {
    std::snprintf(line, sizeof line, "t %.1f s  bought %s for %d", GetTime().time,
                  purchasableID.c_str(), cost);
  } else {
    std::snprintf(line, sizeof line, "t %.1f s  bought %s for a rewarded video", GetTime().time,
                  purchasableID.c_str());
  }
  Log::Info(line);
  RefreshPurchasable();
  // Bought now, so it pops in; an area bought in an earlier run is simply there.
  if (activeObject && activeObject->ActiveInHierarchy()) AreaPop::Play(*activeObject);
}

void UpgradeTrigger::OnTriggerExit(Collider& other) {
  if (other.Object().CompareTag("Player")) ResetBar();
}

}  // namespace pt
