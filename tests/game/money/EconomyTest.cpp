/*
 * Exercises how money is rolled, paid, stored and shown. The balance tests load a small scene with
 * a MoneyManager and compare its value with the stored "Money" key, the label and the vibration
 * count. Other tests call RollValue and SaturatingAdd directly with values near the int limits.
 * The coin tests throw the coin template at a spot and step it through flight, landing and
 * pick-up. A starting balance has to be in the store before the scene takes its first step,
 * because the manager picks up the stored amount as it starts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/content/Content.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/money/Money.h"
#include "game/money/MoneyManager.h"
#include "game/state/GameManager.h"
#include "tests/support/ContentWorld.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// A world on the game's own content (layers, physics settings, templates, animation graphs)
// whose scenes are built in code.
class Economy : public testing::Test {
 protected:
  // The haptics flag is static and outlives a test. One coin test turns it off, so the fixture
  // turns it on again for each test.
  Economy() { GameManager::hapticsSupported = true; }

  Scene& Load(std::function<void(Scene&)> build) { return game.Load(std::move(build)); }
  Template Find(const char* name) { return game.Get(name); }
  MoneyManager& Manager() { return *world.scene().FindFirst<MoneyManager>(); }
  int Vibrations() const { return world.platform.Count(PlatformChannel::DeviceVibration); }

  // Declaration order matters: world refers into game, and input into world's runtime, so each has
  // to come after what it is bound to.
  test::ContentWorld game;
  test::GameWorld& world = game.world;
  InputSystem& input = world.runtime.Get<InputSystem>();
};

// --- The balance.

class Balance : public Economy {
 protected:
  // A balance with (or without) the game's money label.
  void Make(bool withLabel) {
    Template label = Find("money_label");
    // The lambda captures Make's own variables by reference, so the build has to run before Make
    // returns.
    Load([&](Scene& s) {
      if (withLabel) s.Spawn(label);
      MoneyManager& m = s.CreateObject("Balance").AddComponent<MoneyManager>();
      m.increaseMoneyInput =
          InputAction("increase", InputActionType::Button, {InputBinding::Control("<Keyboard>/m")});
    });
  }
  Text& Label() { return *Manager().moneyText; }
  AnimationController& Pop() { return *Manager().moneyAnimation; }
  void PressKey() {
    // Down and up each get their own update, so the press is seen as a separate edge and the key
    // is free for the next one.
    input.Keyboard().KeyDown("m");
    input.Update();
    input.Keyboard().KeyUp("m");
    input.Update();
  }
};

TEST_F(Balance, AFreshInstallShowsZeroWithOnePopAndNoVibration) {
  Make(true);
  world.Step();
  EXPECT_EQ(Manager().Money(), 0);
  // Even a balance of 0 is written at the start, so the key exists after the first step.
  EXPECT_TRUE(world.store.HasKey("Money"));
  EXPECT_EQ(Label().text, "0");
  EXPECT_EQ(Pop().State(), "Pop");
  // The trigger is used up by the transition into the Pop state, so it already reads false while
  // that state plays.
  EXPECT_FALSE(Pop().GetBool("Pop"));
  world.Step(60);
  EXPECT_EQ(Pop().State(), "Still") << "one pop, not one a frame";
  EXPECT_EQ(Vibrations(), 0);
}

TEST_F(Balance, OnlyAFallVibratesAndEverySetIsStoredAndShown) {
  world.store.SetInt("Money", 1500);
  Make(true);
  world.Step();
  EXPECT_EQ(Label().text, "1500");
  EXPECT_EQ(Vibrations(), 0) << "the start sets what is stored";
  // Lets the starting pop play out, so the Pop state seen further down can come only from the
  // spending.
  world.Step(60);

  // Spending 1000: stored, shown and felt before the setter returns.
  Manager().SetMoney(Manager().Money() - 1000);
  EXPECT_EQ(world.store.GetInt("Money"), 500);
  EXPECT_EQ(Label().text, "500");
  EXPECT_TRUE(Pop().GetBool("Pop"));
  EXPECT_EQ(Vibrations(), 1);
  world.Step();
  EXPECT_EQ(Pop().State(), "Pop");

  // The same value again: rewritten, redrawn and popped, but not felt.
  world.store.DeleteKey("Money");
  // Key, label and trigger are all spoiled first. Otherwise a setter that skipped equal values
  // would pass on what the spend left behind.
  Label().text = "stale";
  Pop().ResetTrigger("Pop");
  Manager().SetMoney(Manager().Money());
  // The default of -1 would come back if the key had not been written again.
  EXPECT_EQ(world.store.GetInt("Money", -1), 500);
  EXPECT_EQ(Label().text, "500");
  EXPECT_TRUE(Pop().GetBool("Pop"));
  // A rise is silent too.
  Manager().SetMoney(Manager().Money() + 26);
  EXPECT_EQ(world.store.GetInt("Money"), 526);
  EXPECT_EQ(Vibrations(), 1);
}

TEST_F(Balance, TheShortcutAddsTwoHundredEachTime) {
  Make(true);
  world.Step();
  // Three presses add 3 x 200 = 600. No world step follows them, so the payment has to happen
  // inside input.Update.
  for (int i = 0; i < 3; ++i) {
    input.Keyboard().KeyDown("m");
    input.Update();
    input.Keyboard().KeyUp("m");
    input.Update();
  }
  EXPECT_EQ(Manager().Money(), 600);
  EXPECT_EQ(world.store.GetInt("Money"), 600);
}

TEST_F(Balance, WithoutALabelTheBalanceStillChangesAndIsStored) {
  Make(false);
  world.Step();
  EXPECT_FALSE(Manager().moneyText);
  EXPECT_FALSE(Manager().moneyAnimation);
  // 0 + 300 - 100 = 200. The fall by 100 gives the one vibration, which therefore does not depend
  // on a label.
  Manager().SetMoney(Manager().Money() + 300);
  Manager().SetMoney(Manager().Money() - 100);
  EXPECT_EQ(Manager().Money(), 200);
  EXPECT_EQ(world.store.GetInt("Money"), 200);
  EXPECT_EQ(Vibrations(), 1);
}

// --- Coin values.

TEST(CoinValue, ScaledByIncomeTruncatedAndEveryValueOccurs) {
  // Levels 1 and 2 scale by 1.3 and 1.6, so 10 to 20 becomes 13 to 26 and then 16 to 32. The
  // fraction is cut off: 5 x 1.3 = 6.5 gives 6. A list with a single entry yields 0.
  struct Case {
    std::vector<int> amount;
    int level;
    int low, high;
  } cases[] = {
      {{10, 20}, 0, 10, 20}, {{10, 20}, 1, 13, 26}, {{10, 20}, 2, 16, 32},
      {{7, 7}, 0, 7, 7},     {{5, 5}, 1, 6, 6},     {{10}, 0, 0, 0},
  };
  Random random(7);
  for (const Case& c : cases) {
    std::set<int> seen;
    // The fixed seed makes the run repeatable, and 3000 rolls over at most 17 values (16 to 32)
    // leave practically no chance of missing one.
    for (int i = 0; i < 3000; ++i) seen.insert(Money::RollValue(c.amount, c.level, random));
    EXPECT_EQ(*seen.begin(), c.low) << "level " << c.level;
    EXPECT_EQ(*seen.rbegin(), c.high) << "level " << c.level;
    // At level 1 all 14 values from 13 to 26 must turn up. Rolling a whole number from 10 to 20
    // and scaling it afterwards could give no more than 11 different results, so the scaling
    // cannot come after such a roll.
    EXPECT_EQ(int(seen.size()), c.high - c.low + 1) << "level " << c.level;
  }
}

TEST(CoinValue, BaseValuesNearTheLimitStayInRange) {
  // These cases leave the 32-bit range on the way: 2000000000 x 1.3 is 2600000000, above
  // INT32_MAX, and the distance from INT32_MIN to INT32_MAX does not fit an int either.
  struct Case {
    std::vector<int> amount;
    int level;
  } cases[] = {{{INT32_MAX, INT32_MAX}, 0},
               {{2000000000, 2000000000}, 1},
               {{INT32_MAX - 1000, INT32_MAX}, 3},
               {{INT32_MIN, INT32_MAX}, 0}};
  Random random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount[0]);
    for (int i = 0; i < 200; ++i) {
      int v = Money::RollValue(c.amount, c.level, random);
      // Above level 0 a positive base can only grow, so a result below amount[0] would mean that
      // the scaled value had wrapped.
      EXPECT_GE(v, c.level > 0 ? c.amount[0] : INT32_MIN);
    }
  }
  std::vector<int> top{INT32_MAX, INT32_MAX};
  // Both bounds scale to about 1.6 times INT32_MAX and are clamped, which leaves exactly one
  // possible result.
  EXPECT_EQ(Money::RollValue(top, 2, random), INT32_MAX);
}

TEST(BalanceGain, GainsAndSpendsSaturateInsteadOfWrapping) {
  // The gain is 64 bits wide because minus INT32_MIN is 2147483648, one more than an int holds;
  // that is also why the cast comes before the minus sign. In the INT64_MIN and INT64_MAX rows a
  // plain sum would overflow even a long long.
  struct Case {
    int balance;
    long long gain;
    int expected;
  } cases[] = {
      // Spends are gains of minus the price, worked out wide.
      {INT32_MIN + 10, -(long long)INT32_MAX, INT32_MIN},
      {INT32_MAX - 1, -(long long)INT32_MIN, INT32_MAX},
      {0, -(long long)INT32_MIN, INT32_MAX},
      {INT32_MIN, INT64_MIN, INT32_MIN},
      {INT32_MAX, INT64_MAX, INT32_MAX},
      {0, 5, 5},
      {100, -30, 70},
      {INT32_MAX - 3, 10, INT32_MAX},
      {INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MAX - 200, 200, INT32_MAX},
      {INT32_MIN + 1, -5, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoneyManager::SaturatingAdd(c.balance, c.gain), c.expected) << c.balance;
  }
}

TEST_F(Balance, EveryPayerNearTheLimitLeavesTheLargestBalanceStored) {
  // The shortcut key, the bonus reward, a coin: each pays through AddMoney.
  struct Case {
    const char* payer;
    // The manager is looked up when the payer runs, so each payer acts on the scene its own round
    // has just loaded.
    std::function<void()> pay;
  } cases[] = {
      {"+200 key", [this] { PressKey(); }},
      {"bonus 500", [this] { Manager().AddMoney(500); }},
      {"coin", [this] { Manager().AddMoney(INT32_MAX); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payer);
    // With 100 left to the limit, gains of 200, 500 and INT32_MAX all overshoot. The store is set
    // again each round because the previous one left it at the limit.
    world.store.SetInt("Money", INT32_MAX - 100);
    Make(true);
    world.Step();
    c.pay();
    world.Step();
    EXPECT_EQ(Manager().Money(), INT32_MAX);
    EXPECT_EQ(world.store.GetInt("Money"), INT32_MAX);
    EXPECT_EQ(Label().text, std::to_string(INT32_MAX));
  }
}

// --- The coin template in flight, on the ground and picked up.

class Coins : public Economy {
 protected:
  // At this step the 0.5 s flight takes ten frames; the step counts in the coin tests rely on
  // that.
  static constexpr float kDt = 0.05f;
  static constexpr Vec3 kSpot{4, 0.3f, 0};

  void SetUp() override {
    Load([](Scene& s) {
      // The box is 1 high and centred at -0.5, so the ground's surface is at y = 0. Officer and
      // passer wait at z = -20, clear of both landing spots.
      SceneObject& ground = s.CreateObject("Ground");
      ground.SetPosition({0, -0.5f, 0});
      ground.AddComponent<BoxCollider>().size = {40, 1, 40};
      s.CreateObject("Balance").AddComponent<MoneyManager>();
      s.CreateObject("Spot").SetPosition(kSpot);
      s.CreateObject("Spot2").SetPosition(kSpot + Vec3{0, 0, 4});
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition({0, 1, -20});
      officer.AddComponent<BoxCollider>();
      // The stack's pick-up volume: a second collider of the officer.
      officer.AddComponent<SphereCollider>().isTrigger = true;
      SceneObject& passer = s.CreateObject("Passer");
      passer.SetPosition({10, 1, -20});
      passer.AddComponent<BoxCollider>();
    });
    world.Step(1, kDt);
  }
  // The returned reference dies with the coin, so a test that lets a coin be picked up watches it
  // through a Ref.
  Money& Throw(Vec3 from, const char* spot = "Spot") {
    SceneObject* coin = world.scene().Spawn(Find("coin"), from, Quat::Identity());
    Money& money = *coin->GetComponent<Money>();
    money.SetTarget(world.scene().Find(spot));
    return money;
  }
  SceneObject& Officer() { return *world.scene().Find("Officer"); }
};

TEST_F(Coins, TheArcPeaksAtHalfTimeAndLandsExactlyThenPhysicsTakesOver) {
  Money& coin = Throw({0, 1, 0});
  EXPECT_FLOAT_EQ(coin.deliveryTime, 0.5f);
  world.Step(5, kDt);  // 0.25 s: half of the flight
  // The peak is measured from the landing spot's height of 0.3, not from the start at 1. Halfway
  // along x from 0 to 4 is 2.
  EXPECT_NEAR(coin.Object().Position().y, kSpot.y + coin.jumpCoefficient, 1e-4f);
  EXPECT_NEAR(coin.Object().Position().x, 2, 1e-4f);
  world.Step(4, kDt);
  // After nine frames, 0.45 s, the coin is still moved by its flight: the body is kinematic and
  // the collider is off until the tenth.
  EXPECT_TRUE(coin.rb->isKinematic);
  EXPECT_FALSE(coin.capsuleCollider->Enabled());
  world.Step(1, kDt);  // 0.5 s
  Vec3 landed = coin.Object().Position();
  EXPECT_EQ(landed.x, kSpot.x);
  EXPECT_EQ(landed.y, kSpot.y);
  EXPECT_EQ(landed.z, kSpot.z);
  EXPECT_FALSE(coin.rb->isKinematic);
  EXPECT_TRUE(coin.capsuleCollider->Enabled());
  EXPECT_TRUE(coin.IsInvoking("DisableRB"));
  // It rests on the ground where it landed.
  world.Step(20, kDt);
  EXPECT_LT(Distance(coin.Object().Position(), kSpot), 0.05f);
}

TEST_F(Coins, TheSpinStopsOneSecondAfterLandingAndAPickupBeforeThatIsFine) {
  Money& coin = Throw({0, 1, 0});
  // Spot2 lies 4 units from Spot, so the officer can take this coin without touching the first.
  Ref<SceneObject> early(Throw({0, 1, 2}, "Spot2").Object());
  world.Step(10, kDt);  // both land
  // Each call steps one frame itself. The three calls measure frames 11, 29 and 32, while one
  // second after the landing in frame 10 is frame 30.
  auto turn = [&] {
    Quat before = coin.Object().Rotation();
    world.Step(1, kDt);
    return Angle(before, coin.Object().Rotation());
  };
  EXPECT_NEAR(turn(), coin.rotSpeed * kDt, 0.5f);
  // Half a second after landing the officer walks over the second coin.
  world.Step(8, kDt);
  Officer().SetPosition(early->Position());
  world.Step(1, kDt);
  EXPECT_FALSE(early);
  Officer().SetPosition({0, 1, -20});
  world.Step(8, kDt);
  EXPECT_NEAR(turn(), coin.rotSpeed * kDt, 0.5f) << "still spinning just before the second";
  world.Step(2, kDt);
  EXPECT_LT(turn(), 0.5f);
  // The second coin was destroyed half a second after landing, before its spin was due to stop,
  // and that must leave no complaint in the log.
  EXPECT_EQ(world.log.CountLevel(LogLevel::Warning) + world.log.CountLevel(LogLevel::Error), 0);
}

TEST_F(Coins, APickupPaysOnceAndOnlyTheOfficerPicksUp) {
  Money& coin = Throw({0, 1, 0});
  Ref<SceneObject> ref(coin.Object());
  // Two frames past the landing, so the coin's collider is on again.
  world.Step(12, kDt);
  // Someone else walking over it: nothing.
  world.scene().Find("Passer")->SetPosition(kSpot);
  world.Step(2, kDt);
  EXPECT_TRUE(ref);
  EXPECT_EQ(Manager().Money(), 0);
  // The officer's body and his pick-up volume both reach it in one step: one payment.
  Officer().SetPosition(ref->Position());
  world.Step(1, kDt);
  EXPECT_FALSE(ref);
  EXPECT_GE(Manager().Money(), 10);
  EXPECT_LE(Manager().Money(), 20);
  EXPECT_EQ(world.platform.Count(PlatformChannel::HapticMedium), 1);
  EXPECT_EQ(world.platform.Count(PlatformChannel::DeviceVibration), 0);

  // Without haptics it still pays, silently; the income level scales it.
  GameManager::hapticsSupported = false;
  GameManager::moneyLevel = 1;
  Officer().SetPosition({0, 1, -20});
  Ref<SceneObject> second(Throw({0, 1, 0}).Object());
  world.Step(12, kDt);
  int before = Manager().Money();
  Officer().SetPosition(second->Position());
  world.Step(1, kDt);
  // The level is static and would carry over into later tests, so it is put back before the
  // checks.
  GameManager::moneyLevel = 0;
  EXPECT_FALSE(second);
  EXPECT_GE(Manager().Money() - before, 13);
  EXPECT_LE(Manager().Money() - before, 26);
  EXPECT_EQ(world.platform.Count(PlatformChannel::HapticMedium), 1);
}

}  // namespace
}  // namespace pt
