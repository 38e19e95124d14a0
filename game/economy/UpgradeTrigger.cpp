#include "game/economy/UpgradeTrigger.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraFollow.h"
#include "game/economy/AreaPop.h"
#include "game/economy/Purchase.h"
#include "game/economy/SpotHold.h"
#include "game/haptics/Vibration.h"
#include "game/hud/LoadingBar.h"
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
      .Method(SpotHold::kCooldownCall, &UpgradeTrigger::CooldownFinish)
      .Validate(
          [](const UpgradeTrigger& u) { return MoneyManager::NegativeAmount("cost", {u.cost}); })
      .TriggerStepTags({"Player"});  // the ground under the spot is of no interest
}

bool UpgradeTrigger::IsBought() const {
  return SpotHold::Level(*this, purchasableID) == 1;
}

void UpgradeTrigger::RefreshPurchasable() {
  // Both main objects must be set before anything is switched, so a spot with only deactiveObject2
  // is left as it stands.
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
  // The returned frame is kept because the later fill and reset calls need it to show and hide the
  // bar.
  grayPart = HideLoadingBar(loadingBar.Get());
  RefreshPurchasable();
}

void UpgradeTrigger::OnEnable() {
  // Reads the store again, so a key that changed while the spot was disabled takes effect here.
  RefreshPurchasable();
}

void UpgradeTrigger::OnTick() {
  if (!freeImageGameObject || !moneyManager) return;
  // Strictly below the price: with cost 1000 the badge shows at 999 and hides at 1000.
  bool show = moneyManager->Money() < cost;
  if (freeImageGameObject->ActiveSelf() != show) freeImageGameObject->SetActive(show);
}

void UpgradeTrigger::OnTriggerStep(Collider& other) {
  if (!other.Object().CompareTag("Player") || isCooldownOn) return;
  PublisherServices* publisher = PublisherServices::Of(GetRuntime());
  if (publisher && publisher->IsInterstitialOrRewardedVisible()) return;
  // A bought spot left standing never charges twice.
  if (IsBought() || !moneyManager) return;
  auto full = [this] {
    return FillLoadingBar(loadingBar.Get(), grayPart.Get(), currentTimer, waitTimer,
                          GetTime().delta);
  };
  if (moneyManager->Money() >= cost) {
    if (!full()) return;
    Complete(true);
  } else if (freeImageGameObject) {
    if (!full()) return;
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
  Purchase::Order order{purchasableID, 1, paid ? cost : 0};
  order.byVideo = !paid;
  // A paid purchase asks for the interstitial and never waits for it; a video has just shown.
  order.askInterstitial = paid;
  Purchase::Buy(*this, moneyManager.Get(), order, [&] {
    isCooldownOn = true;
    if (auto* camera = GetScene()->FindFirst<CameraFollow>())
      camera->StartSequence(camera->ZoomControl(activeObject));
    Invoke(SpotHold::kCooldownCall, SpotHold::kCooldown);
    if (paid) Feedback::HeavyImpact(GetRuntime());
    SpotHold::ResetBar(*this);
  });
  RefreshPurchasable();
  // Bought now, so it pops in; an area bought in an earlier run is simply there.
  if (activeObject && activeObject->ActiveInHierarchy()) AreaPop::Play(*activeObject);
}

void UpgradeTrigger::OnTriggerExit(Collider& other) {
  SpotHold::Exit(*this, other);
}

}  // namespace pt
