#pragma once
// The shop panel's buttons: three rows, officer speed, income and hireling, each buying one more
// level at a fixed price and showing its level as lit pips, and an exit button. The hireling
// row hires him first, then raises his speed and capacity together, writing its level into both
// hireling keys. Too little money and a button does nothing at all.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/money/MoneyManager.h"
#include "game/player/PlayerController.h"

namespace pt {

class ShopUIActivater;

class ShopButtonsHandler : public Component {
  PT_COMPONENT(ShopButtonsHandler)
 public:
  Ref<ShopUIActivater> shopActivater;          // the shop's zone, found on creation
  Ref<SceneObject> hireling;                   // the second officer
  std::vector<std::string> purchasableID;      // row keys: officer speed, income, hireling
  std::vector<int> cost;                       // price of one level of each row
  Ref<MoneyManager> moneyManager;              // found on creation
  Ref<PlayerController> playerController;      // the officer, found on creation
  std::vector<Ref<SceneObject>> upgradeDots1;  // the officer speed row's pips
  std::vector<Ref<SceneObject>> upgradeDots2;  // the income row's pips
  std::vector<Ref<SceneObject>> upgradeDots3;  // the hireling row's pips

  // The buttons.
  void UpgradeSpeed();
  void UpgradeMoney();
  void UpgradeHireling();
  void ExitButton();
  // Lights the first pips of each row, as many as its stored level (pips are never put out).
  void RefreshUI();

  static void Reflect(TypeBuilder<ShopButtonsHandler>& t);
  static constexpr int kRows = 3;
  enum Row { kSpeedRow = 0, kIncomeRow = 1, kHirelingRow = 2 };

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;

 private:
  int Level(int row) const;
  bool CanPay(int row) const;
  // The row's next level bought at its price, above level; give() hands it over.
  void Buy(int row, int level, const std::function<void()>& give);
};

}  // namespace pt
