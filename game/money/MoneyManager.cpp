/*
 * Keeps the balance, the progress store and the on-screen label in step. Creation looks up the
 * label, start loads the stored balance, and from then on SetMoney is the one path that writes the
 * store, records the change and refreshes the text. It compares the new value with the stored one
 * before overwriting it, and that order decides both the vibration and the recorded difference.
 */
#include "game/money/MoneyManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/store/ProgressStore.h"
#include "game/events/PlayEvents.h"
#include "game/haptics/Vibration.h"
#include "game/state/ProgressKeys.h"

namespace pt {

void MoneyManager::Reflect(TypeBuilder<MoneyManager>& t) {
  t.Field("money", &MoneyManager::money)
      .Field("moneyText", &MoneyManager::moneyText)
      .Field("moneyAnimation", &MoneyManager::moneyAnimation)
      .Field("increaseMoneyInput", &MoneyManager::increaseMoneyInput)
      .Property("Money", &MoneyManager::Money, &MoneyManager::SetMoney);
}

void MoneyManager::OnCreate() {
  // The references are found afresh by tag; with no tagged label they stay empty and SetMoney
  // skips the display.
  moneyText.Reset();
  moneyAnimation.Reset();
  if (SceneObject* label = GetScene()->FindWithTag(kLabelTag)) {
    moneyText = Ref<Text>(label->GetComponent<Text>());
    moneyAnimation = Ref<AnimationController>(label->GetComponent<AnimationController>());
  }
}

void MoneyManager::OnEnable() {
  increaseMoneyInput.Enable(GetRuntime());
}

void MoneyManager::OnDisable() {
  increaseMoneyInput.Disable();
}

void MoneyManager::OnStart() {
  ProgressStore* store = GetRuntime().Find<ProgressStore>();
  SetMoney(store ? store->GetInt(ProgressKeys::kMoney, 0) : 0);
  increaseMoneyInput.OnPerformed([this](const InputActionEvent&) { AddMoney(kShortcutAmount); });
}

// Adding in long long and clamping afterwards avoids int overflow: 2147483600 plus 200 gives
// 2147483647.
int MoneyManager::SaturatingAdd(int balance, long long change) {
  // |change| is at most 2^32 here, so the sum fits a long long.
  long long sum = balance + std::clamp<long long>(change, -(1LL << 32), 1LL << 32);
  return int(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Reports the first negative entry, with its index only when there are several: field "prices"
// with {50, -5} yields a message starting "prices/1".
std::string MoneyManager::NegativeAmount(const char* field, const std::vector<int>& amounts) {
  for (size_t i = 0; i < amounts.size(); ++i) {
    if (amounts[i] >= 0) continue;
    std::string at = amounts.size() > 1 ? "/" + std::to_string(i) : "";
    return std::string(field) + at + ": an amount of money is never below 0, got " +
           std::to_string(amounts[i]);
  }
  return {};
}

void MoneyManager::SetMoney(int value) {
  int held = money;
  money = value;
  // Before creation there is no store write, event or label update, just the value.
  if (!IsCreated()) return;
  Runtime& rt = GetRuntime();
  ProgressStore* store = rt.Find<ProgressStore>();
  // A fall is measured against what is stored, so the first set at start never vibrates.
  int stored = store ? store->GetInt(ProgressKeys::kMoney, 0) : 0;
  // Must run before the store write below: stored 500 and a new balance of 380 vibrate and record
  // a change of -120.
  if (stored > money) Feedback::DeviceVibration(rt);
  if (store) store->SetInt(ProgressKeys::kMoney, money);
  // The change, against the stored balance too, so that reading it at start changes nothing.
  int before = store ? stored : held;
  if (money != before)
    RecordPlay(rt, PlayEventKind::BalanceChanged, money, false, 0LL + money - before);
  if (!moneyText) return;
  moneyText->text = std::to_string(money);
  if (moneyAnimation) moneyAnimation->SetTrigger(kPopTrigger);
}

}  // namespace pt
