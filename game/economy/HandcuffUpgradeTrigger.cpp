/*
 * Sells a handcuff in two stages. OnTriggerStep waits for a full hold and asks for the
 * interstitial, and Complete, run as its callback, makes the purchase and sends the new handcuff
 * to the stack. The holding, paying and cooldown rules come from SpotHold.
 */
#include "game/economy/HandcuffUpgradeTrigger.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "game/economy/SpotHold.h"

namespace pt {

void HandcuffUpgradeTrigger::Reflect(TypeBuilder<HandcuffUpgradeTrigger>& t) {
  SpotHold::ReflectHold(t);
  t.Field("handcuffPositionHandler", &HandcuffUpgradeTrigger::handcuffPositionHandler)
      .Field("isCooldownOn", &HandcuffUpgradeTrigger::isCooldownOn)
      .Field("gameManager", &HandcuffUpgradeTrigger::gameManager)
      .Method(SpotHold::kCooldownCall, &HandcuffUpgradeTrigger::CooldownFinish);
}

void HandcuffUpgradeTrigger::OnCreate() {
  SpotHold::Create(*this);
  Scene& scene = *GetScene();
  handcuffPositionHandler =
      Ref<HandcuffPositionHandler>(scene.FindFirst<HandcuffPositionHandler>());
  gameManager = Ref<GameManager>(scene.FindFirst<GameManager>());
}

void HandcuffUpgradeTrigger::OnTriggerStep(Collider& other) {
  if (!SpotHold::Held(*this, other)) return;
  isCooldownOn = true;
  // The callback can run much later, so it holds a Ref and does nothing if the spot has been
  // destroyed by then.
  Ref<HandcuffUpgradeTrigger> self(this);
  Purchase::AskInterstitial(*this, [self] {
    if (self) self->Complete();
  });
}

void HandcuffUpgradeTrigger::Complete() {
  // The stack grows a slot above its last when it has none free.
  SpotHold::BuyLevel(*this, false, [this](int) {
    // All three are needed: the manager, its template and a stack to receive the handcuff. It is
    // spawned at the pad, where its flight begins.
    if (gameManager && gameManager->handcuffGameObject && handcuffPositionHandler) {
      SceneObject* handcuff =
          GetScene()->Spawn(gameManager->handcuffGameObject, Object().Position(), Quat::Identity());
      if (handcuff) handcuffPositionHandler->TakeHandcuff(*handcuff);
    }
  });
}

void HandcuffUpgradeTrigger::OnTriggerExit(Collider& other) {
  SpotHold::Exit(*this, other);
}

}  // namespace pt
