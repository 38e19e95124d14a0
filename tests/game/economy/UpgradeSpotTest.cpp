/*
 * Buys upgrades by standing an officer on the pads of spot templates in a stepped scene, then
 * checks the saved level, the balance and the effect on the player, the hireling or the handcuff
 * stack. Make builds the scene from a list of spots and can run several times in one test; saved
 * levels outlive it, so the tables call Forget before each case. Stand and Leave take the number
 * of a pad, and their step counts are measured against a hold of 51 steps and a cooldown of two
 * seconds. Some tests load the scene again to see a saved level take effect from the start.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/economy/HandcuffUpgradeTrigger.h"
#include "game/economy/HireTrigger.h"
#include "game/economy/HirelingCapacityUpgradeTrigger.h"
#include "game/economy/HirelingSpeedUpgradeTrigger.h"
#include "game/economy/SpeedUpUpgradeTrigger.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/hirelings/HirelingMovement.h"
#include "game/money/MoneyManager.h"
#include "game/player/PlayerController.h"
#include "game/publisher/PublisherServices.h"
#include "game/state/GameManager.h"
#include "tests/support/ContentWorld.h"
#include "tests/support/Steps.h"

namespace pt {
namespace {

constexpr int kFill = 51;  // steps of a 1 s hold: fifty steps of 0.02 sum to less than 1

struct Town {
  int money = 1000;
  std::vector<const char*> spots;  // templates, one pad each, 10 m apart along x
  // When false no object named Hireling exists at all, which is not the same as one that is
  // inactive.
  bool hireling = true;            // the hireling's template, active
  // False is the state before the hire: he is in the scene but hidden.
  bool hirelingActive = true;
};

// The game's upgrade spot templates with the officer (his movement and handcuff stack), the
// balance, the game settings and, if asked for, the hireling.
class UpgradeSpot : public testing::Test {
 public:  // the case tables' checks reach the scene too
  UpgradeSpot() { GameManager::hapticsSupported = true; }

  // Each call replaces publisher and the scene, so references taken from an earlier scene must not
  // be used after it. Levels that a test wants at the start have to be stored before the call.
  void Make(Town t, PublisherSettings ads = Quiet()) {
    publisher =
        &world.runtime.Emplace<PublisherServices>(world.runtime, world.store, world.platform, ads);
    world.store.SetInt("Money", t.money);
    Template cuff = game.Get("handcuff"), stack = game.Get("handcuff_stack");
    Template hireling = game.Get("hireling");
    std::vector<Template> spots;
    for (const char* name : t.spots) spots.push_back(game.Get(name));
    // Captured by copy, because two tests load the scene again after Make has returned, when its
    // parameter and locals are gone.
    game.Load([=](Scene& s) {
      s.CreateObject("Game").AddComponent<GameManager>().handcuffGameObject = cuff;
      s.CreateObject("Balance").AddComponent<MoneyManager>();
      s.CreateObject("Criminals (Hireling)").SetTag("Criminals (Hireling)");
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition(Away(0));
      officer.AddComponent<BoxCollider>().size = {0.6f, 1.8f, 0.6f};
      officer.AddComponent<PlayerController>();
      // Starting from none makes Handcuffs() equal to the number bought.
      s.Spawn(stack, &officer)->GetComponent<HandcuffPositionHandler>()->initialHandcuffCount = 0;
      SceneObject& shown = s.CreateObject("After Hire");
      shown.SetActive(false);
      if (t.hireling) {
        // Made before the spots, since a hire spot looks him up by name below; at z = 30 he also
        // stands clear of the pads, which lie along z = 0.
        SceneObject* h = s.Spawn(hireling, {0, 0, 30}, Quat::Identity());
        h->SetName("Hireling");
        h->SetActive(t.hirelingActive);
      }
      for (size_t i = 0; i < spots.size(); ++i) {
        SceneObject* spot = s.Spawn(spots[i], At(int(i)), Quat::Identity());
        spot->SetName("Spot " + std::to_string(i));
        // Only a hire spot has this component, so the other templates are left as they come.
        if (auto* hire = spot->GetComponent<HireTrigger>()) {
          hire->hireling = Ref<SceneObject>(s.Find("Hireling", true));
          hire->activateObjectAfterPurchase = Ref<SceneObject>(shown);
          hire->deactiveObjectAfterPurchase = Ref<SceneObject>(spot);
        }
      }
    });
    world.Step(1, kFixedStep);
  }
  static PublisherSettings Quiet() {
    PublisherSettings s;
    s.interstitialInterval = 1000;  // none due
    s.autoClose = true;
    return s;
  }
  static Vec3 At(int spot) { return {10.0f * float(spot), 0, 0}; }
  // Ten metres back along z rather than along x, where he would land on the neighbouring pad.
  static Vec3 Away(int spot) { return At(spot) + Vec3{0, 1, -10}; }

  Scene& S() { return world.scene(); }
  SceneObject& Obj(const std::string& name) { return *S().Find(name, true); }
  SceneObject& Spot(int i) { return Obj("Spot " + std::to_string(i)); }
  MoneyManager& Balance() { return *S().FindFirst<MoneyManager>(); }
  HirelingMovement& Hireling() { return *Obj("Hireling").GetComponent<HirelingMovement>(); }
  int Stored(const char* key) { return world.store.GetInt(key, 0); }
  // A fresh install again, between the cases of a table.
  void Forget() {
    // Money is not in the list because Make writes it each time. Call this before Make, so that
    // the new scene starts from level 0.
    for (const char* key : {"Speed", "Handcuff", "Hireling", "HirelingSpeed", "HirelingCapacity"})
      world.store.DeleteKey(key);
  }
  int Heavy() { return world.platform.Count(PlatformChannel::HapticHeavy); }
  // The bar's frame shows and its fill.
  bool BarShows(int i) { return Spot(i).FindChild("Ring")->FindChild("Back")->ActiveSelf(); }
  float Fill(int i) {
    return Spot(i)
        .FindChild("Ring")
        ->FindChild("Back")
        ->FindChild("Fill")
        ->GetComponent<Image>()
        ->fillAmount;
  }
  // Repeated calls for the same pad add to one hold or cooldown, which lets a test stop one step
  // early and then go on.
  void Stand(int spot, int steps) {
    Obj("Officer").SetPosition(At(spot) + Vec3{0, 1, 0});
    world.Step(steps, kFixedStep);
  }
  void Leave(int spot) {
    Obj("Officer").SetPosition(Away(spot));
    world.Step(1, kFixedStep);
  }
  int Handcuffs() { return int(S().FindFirst<HandcuffPositionHandler>()->handcuffs.size()); }

  test::ContentWorld game;
  test::GameWorld& world = game.world;
  PublisherServices* publisher = nullptr;
};

// One purchase at each kind of spot from level 0: its key, its price, its effect and whether
// the heavy haptic is felt.
TEST_F(UpgradeSpot, EachKindBuysOneLevelOfItsOwnKey) {
  // The checks receive the fixture as an argument, so the table can be written without capturing
  // it. The capacity case expects 2 because a hireling carries 1 at level 0 and one more for the
  // level bought.
  const struct {
    const char* spot;
    const char* key;
    bool heavy;
    std::function<bool(UpgradeSpot&)> effect;
  } cases[] = {
      {"speed_spot", "Speed", true,
       [](UpgradeSpot& f) { return f.S().FindFirst<PlayerController>()->SpeedUpgrade() == 1; }},
      {"handcuff_spot", "Handcuff", false, [](UpgradeSpot& f) { return f.Handcuffs() == 1; }},
      {"hireling_speed_spot", "HirelingSpeed", true,
       [](UpgradeSpot& f) { return f.Hireling().SpeedUpgrade() == 1; }},
      {"hireling_capacity_spot", "HirelingCapacity", true,
       [](UpgradeSpot& f) { return f.Hireling().criminalCapacity == 2; }},
      {"hire_spot", "Hireling", true,
       [](UpgradeSpot& f) {
         return f.Obj("Hireling").ActiveSelf() && f.Obj("After Hire").ActiveSelf() &&
                !f.Spot(0).ActiveSelf();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spot);
    Forget();
    // For the hire he starts hidden, as otherwise his being active would prove nothing. The 500
    // left over is too little for a second purchase.
    Make({.money = 1500, .spots = {c.spot}, .hirelingActive = std::string(c.spot) != "hire_spot"});
    // Cleared after Make, so the haptic count covers only this case's hold and purchase.
    world.platform.Clear();
    Stand(0, kFill - 1);
    EXPECT_TRUE(BarShows(0));
    EXPECT_EQ(Stored(c.key), 0) << "one step early";
    world.Step(1, kFixedStep);
    EXPECT_EQ(Stored(c.key), 1);
    EXPECT_EQ(Balance().Money(), 500);
    EXPECT_TRUE(c.effect(*this));
    EXPECT_EQ(Heavy(), c.heavy ? 1 : 0);
    EXPECT_EQ(world.log.Count(std::string("t 1.0 s  bought ") + c.key + " for 1000"), 1);
    // The bar is emptied and hidden in the same step as the purchase, not when the officer leaves.
    EXPECT_FALSE(BarShows(0));
    EXPECT_EQ(Fill(0), 0);
  }
}

TEST_F(UpgradeSpot, ALevelStoredBelowZeroOrAtTheTopBuysTheNextWithoutWrapping) {
  // A level below zero counts as 0, so -4 becomes 1. The largest int stays where it is, since
  // adding one would overflow, yet the price is still paid.
  const struct { int stored, after; } cases[] = {{-4, 1}, {INT32_MAX, INT32_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Forget();
    world.store.SetInt("Speed", c.stored);
    Make({.money = 1500, .spots = {"speed_spot"}});
    Stand(0, kFill);
    EXPECT_EQ(Stored("Speed"), c.after);
    EXPECT_EQ(Balance().Money(), 500);
  }
}

// Too little money, or a hireling spot with nobody hired: the bar never moves, nothing is paid.
TEST_F(UpgradeSpot, WithoutTheMoneyOrTheHirelingTheBarStaysStill) {
  // 999 is one short of the price, while 5000 is plenty, so in the last two cases the missing
  // hireling is the only thing in the way.
  const struct {
    const char* spot;
    int money;
    bool hireling;
  } cases[] = {
      {"speed_spot", 999, true},
      {"handcuff_spot", 999, true},
      {"hire_spot", 999, true},
      {"hireling_speed_spot", 999, true},
      {"hireling_speed_spot", 5000, false},
      {"hireling_capacity_spot", 5000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.spot) + " with " + std::to_string(c.money));
    Forget();
    Make({.money = c.money, .spots = {c.spot}, .hireling = c.hireling});
    // Three full holds, so a bar that was merely late would still be caught.
    Stand(0, 3 * kFill);
    EXPECT_FALSE(BarShows(0));
    EXPECT_EQ(Fill(0), 0);
    EXPECT_EQ(Balance().Money(), c.money);
    for (const char* key : {"Speed", "Handcuff", "Hireling", "HirelingSpeed", "HirelingCapacity"})
      EXPECT_EQ(Stored(key), 0) << key;
  }
}

TEST_F(UpgradeSpot, TwoSpeedSpotsShareOneLevelThatTheNextSceneStartsWith) {
  // Three purchases are made from this: one at each pad, then another at the second.
  Make({.money = 5000, .spots = {"speed_spot", "speed_spot"}});
  Stand(0, kFill);
  Leave(0);
  Stand(1, kFill);
  EXPECT_EQ(Stored("Speed"), 2);
  EXPECT_EQ(S().FindFirst<PlayerController>()->SpeedUpgrade(), 2);
  EXPECT_EQ(Balance().Money(), 3000);
  // Staying on: the cooldown, then one more level.
  Stand(1, 99);
  EXPECT_EQ(Stored("Speed"), 2) << "in cooldown";
  // The cooldown is 100 steps and the hold 51. With the 99 steps above this makes 152 since the
  // purchase, one more than their sum, which allows for rounding in the summed time.
  Stand(1, 2 + kFill);
  EXPECT_EQ(Stored("Speed"), 3);
  // The builder runs afresh and sets no level, so the 3 can only come from the store.
  world.runtime.LoadSceneNow(1);
  world.Step(1, kFixedStep);
  EXPECT_EQ(S().FindFirst<PlayerController>()->SpeedUpgrade(), 3);
}

TEST_F(UpgradeSpot, CapacityKeepsItsLevelAcrossAReEnableAndReachesAHirelingHiredLater) {
  // Exactly the price, so a balance equal to it is enough.
  Make({.money = 1000, .spots = {"hireling_capacity_spot"}, .hirelingActive = false});
  Obj("Hireling").SetActive(true);  // hired after the spot was made
  // The base capacity, read before the purchase so that the 2 below is known to come from it.
  EXPECT_EQ(Hireling().criminalCapacity, 1);
  Stand(0, kFill);
  EXPECT_EQ(Stored("HirelingCapacity"), 1);
  EXPECT_EQ(Hireling().criminalCapacity, 2);
  // Turning him off and on must neither drop the bought level, giving 1, nor add it twice, giving
  // 3.
  Obj("Hireling").SetActive(false);
  Obj("Hireling").SetActive(true);
  EXPECT_EQ(Hireling().criminalCapacity, 2);
}

TEST_F(UpgradeSpot, HirelingSpeedFromLevelTwoSetsHisAgentsSpeedAtOnce) {
  world.store.SetInt("HirelingSpeed", 2);
  Make({.money = 1000, .spots = {"hireling_speed_spot"}});
  // Changed after the scene has started, so the purchase has to work out the speed anew: 1.0 + 3 x
  // 0.5 = 2.5. No further step is run before the check, so the agent must have it already.
  Hireling().startSpeed = 1.0f;
  Hireling().speedIncreaseCoefficient = 0.5f;
  Stand(0, kFill);
  EXPECT_EQ(Stored("HirelingSpeed"), 3);
  EXPECT_EQ(Hireling().SpeedUpgrade(), 3);
  EXPECT_FLOAT_EQ(Hireling().GetComponent<NavAgent>()->params.speed, 2.5f);
}

TEST_F(UpgradeSpot, TheHireIsShownAgainAtTheNextSceneStart) {
  Make({.money = 1000, .spots = {"hire_spot"}, .hirelingActive = false});
  EXPECT_FALSE(Obj("Hireling").ActiveSelf());
  Stand(0, kFill);
  ASSERT_EQ(Stored("Hireling"), 1);
  // The builder hides the hireling and After Hire once more, so finding them active shows that the
  // stored 1 was applied.
  world.runtime.LoadSceneNow(1);
  world.Step(1, kFixedStep);
  EXPECT_TRUE(Obj("Hireling").ActiveSelf());
  EXPECT_TRUE(Obj("After Hire").ActiveSelf());
  EXPECT_FALSE(Spot(0).ActiveSelf());
}

// The handcuff spot completes when the interstitial it asks for is done with: at once, at the
// close, or at a failure to display; and sells again two seconds after that.
TEST_F(UpgradeSpot, TheHandcuffSpotCompletesWhenTheAdvertIsDoneWith) {
  enum class Ad { None, Shown, Fails };
  const struct {
    const char* name;
    Ad ad;
  } cases[] = {
      {"no advert due", Ad::None}, {"an advert shown", Ad::Shown}, {"it fails", Ad::Fails}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    PublisherSettings ads = Quiet();
    // Without an advert due the interval stays at 1000, and the purchase completes within the step
    // that fills the bar.
    if (c.ad != Ad::None) ads.interstitialInterval = 0;
    ads.firstSessionQuiet = 0;
    ads.interstitialSeconds = 1;
    ads.advertFailsToDisplay = c.ad == Ad::Fails;
    Make({.money = 2500, .spots = {"handcuff_spot"}}, ads);
    Stand(0, kFill);
    // Only this case has to wait: a failed advert is done with at once, so that case goes straight
    // to the shared checks below.
    if (c.ad == Ad::Shown) {
      ASSERT_TRUE(publisher->IsInterstitialOrRewardedVisible());
      EXPECT_EQ(Balance().Money(), 2500) << "paid only after the close";
      EXPECT_EQ(Handcuffs(), 0);
      // Comes to 51 steps, the 50 of one second and one to spare.
      world.Step(1.0f / kFixedStep + 1, kFixedStep);  // the advert's second, unscaled
      EXPECT_FALSE(publisher->IsInterstitialOrRewardedVisible());
    }
    EXPECT_EQ(Balance().Money(), 1500);
    EXPECT_EQ(Handcuffs(), 1);
    EXPECT_EQ(Stored("Handcuff"), 1);
    // Two seconds of cooldown from the completion, then the next handcuff after a full hold.
    publisher->SetInterstitialInterval(1000);
    // One step short of the cooldown, which here runs from the completion and not from the moment
    // the bar was full. With the interval raised, no advert holds up the second sale.
    Stand(0, 99);
    EXPECT_EQ(Stored("Handcuff"), 1);
    Stand(0, 2 + kFill);
    EXPECT_EQ(Stored("Handcuff"), 2);
    // Two handcuffs at 1000 each out of 2500.
    EXPECT_EQ(Balance().Money(), 500);
    EXPECT_EQ(world.platform.Count(PlatformChannel::HapticHeavy), 0);
  }
}

}  // namespace
}  // namespace pt
