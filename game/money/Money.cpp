/*
 * Carries a coin from its spawn to the officer's money. SetTarget starts a flight, OnTick moves
 * the coin along an arc, and Land turns on its physics and collider. The player's touch then rolls
 * a value, pays it to the money manager and destroys the coin.
 */
#include "game/money/Money.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/events/PlayEvents.h"
#include "game/haptics/Vibration.h"
#include "game/money/MoneyManager.h"
#include "game/state/GameManager.h"

namespace pt {

namespace {
// The one money manager, found again only when the tree's managers change: every pickup asks.
FoundComponents<MoneyManager> moneyManagers;
}  // namespace

void Money::Reflect(TypeBuilder<Money>& t) {
  t.Field("rotSpeed", &Money::rotSpeed)
      .Field("amount", &Money::amount)
      .Field("deliveryTime", &Money::deliveryTime)
      .Field("jumpCoefficient", &Money::jumpCoefficient)
      .Field("currentCounter", &Money::currentCounter)
      .Field("yTarget", &Money::yTarget)
      .Field("isFlying", &Money::isFlying)
      .Property("target", &Money::TargetRef, &Money::SetTargetRef)
      .Field("capsuleCollider", &Money::capsuleCollider)
      .Field("rb", &Money::rb)
      .Field("isRotating", &Money::isRotating)
      .Field("targetSet", &Money::targetSet)
      .Field("initialPos", &Money::initialPos)
      .Field("collected", &Money::collected)
      .Method("DisableRB", &Money::DisableRB)
      .Validate([](const Money& m) -> std::string {
        // The size comes first because the next check reads both entries.
        if (m.amount.size() < 2) return "amount: needs the smallest and the largest base value";
        if (m.amount[0] > m.amount[1]) return "amount: the smallest value is above the largest";
        return MoneyManager::NegativeAmount("amount", m.amount);
      });
}

void Money::OnCreate() {
  // Halved once on creation, so a configured 1 s flies for 0.5 s; a time assigned later is used as
  // given.
  deliveryTime *= 0.5f;
}

void Money::SetTarget(SceneObject* landingPoint) {
  target = Ref<SceneObject>(landingPoint);
  isFlying = true;
}

void Money::DisableRB() {
  isRotating = false;
}

int Money::RollValue(const std::vector<int>& amount, int incomeLevel, Random& random) {
  if (amount.size() < 2) return 0;
  float f = 1 + kIncomeStep * float(incomeLevel);
  // Worked in double and kept in int range: a base value near the limit must not overflow.
  auto scaled = [f](int base) {
    // Fractions are cut, not rounded: a base of 5 at a factor of 1.5 gives 7.
    double v = std::trunc(double(f * float(base)));
    return int(std::clamp(v, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
  };
  int low = scaled(amount[0]), high = scaled(amount[1]);
  constexpr int kTop = std::numeric_limits<int>::max();
  // Range leaves out its upper bound, so high + 1 is what lets the largest value come up.
  if (high < kTop) return random.Range(low, high + 1);
  // high + 1 would overflow: roll as many values one lower, low - 1 standing for the top.
  if (low == std::numeric_limits<int>::min()) return random.Range(low, high);
  // With low at 5 the roll runs from 4 to kTop - 1, and a 4 is returned as kTop.
  int r = random.Range(low - 1, high);
  return r < low ? high : r;
}

void Money::OnTick() {
  SceneObject& coin = Object();
  float dt = GetTime().delta;
  if (isRotating) {
    coin.SetLocalRotation((coin.LocalRotation() * Quat::Euler(0, rotSpeed * dt, 0)).Normalized());
  }
  if (!isFlying) return;
  SceneObject* spot = target.Get();
  // A landing spot that went away mid-flight: come down where the coin is.
  if (!spot) {
    Land(coin.Position());
    return;
  }
  // Start and peak are taken on the flight's first tick, not in SetTarget; Land clears the flag so
  // that a later flight takes them afresh.
  if (!targetSet) {
    initialPos = coin.Position();
    yTarget = spot->Position().y + jumpCoefficient;
    targetSet = true;
  }
  currentCounter += dt;
  float t = currentCounter / deliveryTime;
  // Read again each tick, so the coin follows a spot that moves, though the peak height stays as
  // first taken.
  Vec3 p = spot->Position();
  if (t >= 1) {
    Land(p);
    return;
  }
  float u = Clamp01(t);
  // The sine rises to 1 at half time and falls back, so the two halves meet at yTarget. At t =
  // 0.25 it is about 0.71 and the coin is 71% of the way up; at t = 0.75 the descent is 29% done.
  float s = std::sin(kPi * t);
  float y =
      t <= 0.5f ? Lerp(initialPos.y, yTarget, Clamp01(s)) : Lerp(yTarget, p.y, Clamp01(1 - s));
  coin.SetPosition({Lerp(initialPos.x, p.x, u), y, Lerp(initialPos.z, p.z, u)});
}

void Money::Land(Vec3 at) {
  targetSet = false;
  currentCounter = 0;
  Object().SetPosition(at);
  isFlying = false;
  if (rb) rb->isKinematic = false;
  if (capsuleCollider) capsuleCollider->SetEnabled(true);
  // The coin keeps spinning until this delayed call; the string must match the name registered in
  // Reflect.
  Invoke("DisableRB", kSpinAfterLanding);
}

void Money::OnTriggerEnter(Collider& other) {
  if (collected || !other.Object().CompareTag("Player")) return;
  // Set before paying, so another trigger event on the same coin cannot pay twice.
  collected = true;
  Runtime& rt = GetRuntime();
  int value = RollValue(amount, GameManager::moneyLevel, rt.GetRandom());
  RecordPlay(rt, PlayEventKind::CoinCollected, value);
  if (MoneyManager* manager = moneyManagers.FirstActive(*GetScene())) {
    manager->AddMoney(value);
  }
  Feedback::MediumImpact(rt);
  GetScene()->Destroy(Object());
}

}  // namespace pt
