#pragma once
// The player's money: one balance, stored under "Money" at every change, shown on the label
// tagged "MoneyText" with a "Pop", and felt as a vibration whenever it goes down. Payers and
// payees find the first MoneyManager of the scene and change the balance only through Money.

#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/input/InputAction.h"
#include "engine/ui/Text.h"

namespace pt {

class MoneyManager : public Component {
  PT_COMPONENT(MoneyManager)
 public:
  Ref<Text> moneyText;                      // found on creation by the label's tag
  Ref<AnimationController> moneyAnimation;  // on the label's object; has the trigger "Pop"
  InputAction increaseMoneyInput;           // development shortcut: +200 each time performed

  // The balance.
  int Money() const { return money; }
  // Stores, shows and signals the new balance; spenders write the current balance minus the
  // price. Before creation (loading, template copies) it only takes the value.
  void SetMoney(int value);
  // Every change of the balance goes through one of these two: the balance plus gain, or minus
  // price, saturating at the ends of int so that no content value or play wraps it.
  void AddMoney(int gain) { SetMoney(SaturatingAdd(money, gain)); }
  void SpendMoney(int price) { SetMoney(SaturatingAdd(money, -static_cast<long long>(price))); }
  // balance + change without overflow, held to the range of int.
  static int SaturatingAdd(int balance, long long change);
  // The load check of content amounts of money (prices, thresholds, rewards): "" when none is
  // below 0, else the fault for field. A negative price would pay the buyer.
  static std::string NegativeAmount(const char* field, const std::vector<int>& amounts);

  static void Reflect(TypeBuilder<MoneyManager>& t);
  static constexpr const char* kLabelTag = "MoneyText";
  static constexpr const char* kPopTrigger = "Pop";
  static constexpr int kShortcutAmount = 200;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  int money = 0;
};

}  // namespace pt
