/*
 * Sells levels from a panel with a button for each row. A button checks CanPay, reads the row's
 * stored level and calls Buy, which applies the effect to the running game, then stores level + 1
 * and takes the price; RefreshUI then lights pips from the store. A row number indexes both
 * purchasableID and cost, so the two lists must keep the order of the Row enum.
 */
#include "game/economy/ShopButtonsHandler.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/economy/HireTrigger.h"
#include "game/economy/Purchase.h"
#include "game/economy/ShopUIActivater.h"
#include "game/economy/SpotHold.h"
#include "game/haptics/Vibration.h"
#include "game/hirelings/HirelingMovement.h"
#include "game/state/GameManager.h"
#include "game/state/ProgressKeys.h"

namespace pt {

void ShopButtonsHandler::Reflect(TypeBuilder<ShopButtonsHandler>& t) {
  t.Field("shopActivater", &ShopButtonsHandler::shopActivater)
      .Field("hireling", &ShopButtonsHandler::hireling)
      .Field("purchasableID", &ShopButtonsHandler::purchasableID)
      .Field("cost", &ShopButtonsHandler::cost)
      .Field("moneyManager", &ShopButtonsHandler::moneyManager)
      .Field("playerController", &ShopButtonsHandler::playerController)
      .Field("upgradeDots1", &ShopButtonsHandler::upgradeDots1)
      .Field("upgradeDots2", &ShopButtonsHandler::upgradeDots2)
      .Field("upgradeDots3", &ShopButtonsHandler::upgradeDots3)
      .Method("UpgradeSpeed", &ShopButtonsHandler::UpgradeSpeed)
      .Method("UpgradeMoney", &ShopButtonsHandler::UpgradeMoney)
      .Method("UpgradeHireling", &ShopButtonsHandler::UpgradeHireling)
      .Method("ExitButton", &ShopButtonsHandler::ExitButton)
      .Method("RefreshUI", &ShopButtonsHandler::RefreshUI)
      .Validate([](const ShopButtonsHandler& h) -> std::string {
        // Buy indexes both lists without a check of its own and relies on this one; longer lists
        // pass and their extra entries go unused.
        if (h.purchasableID.size() < kRows || h.cost.size() < kRows)
          return "purchasableID and cost: need an entry for each of the three rows (officer "
                 "speed, income, hireling)";
        return MoneyManager::NegativeAmount("cost", h.cost);
      });
}

void ShopButtonsHandler::OnCreate() {
  Scene& scene = *GetScene();
  shopActivater = Ref<ShopUIActivater>(scene.FindFirst<ShopUIActivater>());
  moneyManager = Ref<MoneyManager>(scene.FindFirst<MoneyManager>());
  playerController = Ref<PlayerController>(scene.FindFirst<PlayerController>());
}

void ShopButtonsHandler::OnEnable() {
  // Goes by the stored level, so he is hidden at 0 and shown from 1 up, whichever of the hire spot
  // or this panel sold him.
  if (hireling) hireling->SetActive(Level(kHirelingRow) >= 1);
}

void ShopButtonsHandler::OnStart() {
  // The enable above has already brought in a hired hireling; the panel starts closed.
  Object().SetActive(false);
}

int ShopButtonsHandler::Level(int row) const {
  // The cast turns a negative row into a huge index, so it too falls out of range and reads as
  // level 0.
  return size_t(row) < purchasableID.size() ? SpotHold::Level(*this, purchasableID[row]) : 0;
}

bool ShopButtonsHandler::CanPay(int row) const {
  // A balance equal to the price is enough. A missing price or balance owner counts as unable to
  // pay, which ends the button before Buy is reached.
  return size_t(row) < cost.size() && moneyManager && moneyManager->Money() >= cost[row];
}

void ShopButtonsHandler::Buy(int row, int level, const std::function<void()>& give) {
  // The order holds a reference to the key, not a copy; that works because the whole purchase
  // finishes before this call returns.
  Purchase::Buy(*this, moneyManager.Get(), {purchasableID[row], level + 1, cost[row]}, give);
}

void ShopButtonsHandler::UpgradeSpeed() {
  if (!CanPay(kSpeedRow)) return;
  int level = Level(kSpeedRow);
  // Capturing by reference is fine here, as the callback runs inside Buy and is not kept.
  Buy(kSpeedRow, level, [&] {
    if (playerController) playerController->SetSpeedUpgrade(level + 1);
  });
  Feedback::HeavyImpact(GetRuntime());
  RefreshUI();
}

void ShopButtonsHandler::UpgradeMoney() {
  if (!CanPay(kIncomeRow)) return;
  int level = Level(kIncomeRow);
  Buy(kIncomeRow, level, [&] { GameManager::moneyLevel = level + 1; });
  Feedback::HeavyImpact(GetRuntime());
  RefreshUI();
}

void ShopButtonsHandler::UpgradeHireling() {
  if (!CanPay(kHirelingRow)) return;
  auto* movement = GetScene()->FindFirst<HirelingMovement>();
  int level = Level(kHirelingRow);
  // Past the hire the row acts on him, so without him the button does nothing.
  if (level >= 1 && !movement) return;
  Feedback::HeavyImpact(GetRuntime());
  Buy(kHirelingRow, level, [&] {
    // level is the one before this purchase. At 0 the sale is the hire itself and both hireling
    // keys get 0; at 1 he gets speed 1 and capacity 2, both keys get 1 and the row is stored as 2.
    // His upgrades thus stay one behind the row.
    if (level >= 1) {
      movement->SetSpeedUpgrade(level);
      movement->criminalCapacity = level + 1;
    } else if (hireling) {
      hireling->SetActive(true);
      // What the hire spot shows after a hire (the hireling's own spots) comes with a hire
      // here too, and the spot goes, as after its own.
      if (auto* spot = GetScene()->FindFirst<HireTrigger>()) spot->ShowAfterHire();
    }
    SpotHold::SetLevel(*this, ProgressKeys::kHirelingCapacity, level);
    SpotHold::SetLevel(*this, ProgressKeys::kHirelingSpeed, level);
  });
  RefreshUI();
}

void ShopButtonsHandler::ExitButton() {
  // Only clears the flag; the zone's OnTick then shrinks and closes the panel. An officer still
  // standing in the zone has to leave and enter again to reopen it.
  if (shopActivater) shopActivater->isItOn = false;
}

void ShopButtonsHandler::RefreshUI() {
  const std::vector<Ref<SceneObject>>* rows[kRows] = {&upgradeDots1, &upgradeDots2, &upgradeDots3};
  for (int r = 0; r < kRows; ++r) {
    // A negative level cast to size_t would be huge and light the whole row, so it is raised to 0
    // first. A level of 5 with three pips lights three.
    size_t lit = size_t(std::max(0, Level(r)));
    for (size_t i = 0; i < rows[r]->size() && i < lit; ++i)
      if (const Ref<SceneObject>& pip = (*rows[r])[i]) pip->SetActive(true);
  }
}

}  // namespace pt
