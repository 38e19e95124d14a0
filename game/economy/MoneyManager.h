#pragma once
// The money balance (being built out: the label, its pop, the store).

#include "engine/core/Component.h"

namespace pt {

class MoneyManager : public Component {
  PT_COMPONENT(MoneyManager)
 public:
  int Money() const { return money_; }
  void SetMoney(int value) { money_ = value; }
  static void Reflect(TypeBuilder<MoneyManager>& t) {
    t.Property("Money", &MoneyManager::Money, &MoneyManager::SetMoney);
  }

 private:
  int money_ = 0;
};

}  // namespace pt
