/*
 * Drives the shop from its trigger zone to its three purchase buttons and checks what each
 * purchase changes. A test may first put levels into the store, then calls Make to build the
 * scene, Enter to walk the officer into the zone, and the button handlers directly. Results are
 * read from the stored keys, the balance, the pips, the recorded events and the haptics. The store
 * outlives a scene load, which is how earlier levels reach a new scene. The last test builds no
 * shop by hand but feeds faulty scene data to the content loader.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/Collider.h"
#include "game/economy/HireTrigger.h"
#include "game/economy/ShopButtonsHandler.h"
#include "game/economy/ShopUIActivater.h"
#include "game/events/PlayEvents.h"
#include "game/hirelings/HirelingMovement.h"
#include "game/money/MoneyManager.h"
#include "game/player/PlayerController.h"
#include "game/publisher/PublisherServices.h"
#include "game/state/GameManager.h"
#include "tests/support/ContentWorld.h"
#include "tests/support/Steps.h"

namespace pt {
namespace {

// The zone's box is 3 x 2 x 3 around the origin, so it reaches up to y = 1. The officer's box is
// 1.8 high and centred at y = 1, spanning 0.1 to 1.9, and the two overlap. At z = -10 he is far
// outside.
constexpr Vec3 kInZone{0, 1, 0};
constexpr Vec3 kAway{0, 1, -10};

struct ShopOptions {
  int money = 10000;
  int pips = 5;  // each row's
  // When false, nobody is spawned and the handler's hireling reference stays empty.
  bool hireling = true;
};

// The shop's zone and panel built in code, with the officer, the balance and the game's
// hireling template (inactive, as in the scenes).
class Shop : public testing::Test {
 protected:
  // A static flag that keeps its value from test to test, so it is set anew each time; the haptic
  // counts depend on it.
  Shop() { GameManager::hapticsSupported = true; }

  // Levels a test wants in place must be in the store before this call. It can be called again
  // within one test: it loads a fresh scene and points publisher at the newest service, but clears
  // only the stored balance, by overwriting it.
  void Make(ShopOptions o = {}) {
    PublisherSettings ads;
    ads.interstitialInterval = 0;  // one is due at every purchase; none is waited for
    ads.firstSessionQuiet = 0;
    ads.autoClose = true;
    publisher =
        &world.runtime.Emplace<PublisherServices>(world.runtime, world.store, world.platform, ads);
    // Written before the load, so that the balance in the new scene starts from it.
    world.store.SetInt("Money", o.money);
    Template hireling = game.Get("hireling");
    game.Load([=](Scene& s) {
      s.CreateObject("Game").AddComponent<GameManager>();
      s.CreateObject("Balance").AddComponent<MoneyManager>();
      s.CreateObject("Criminals (Hireling)").SetTag("Criminals (Hireling)");
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition(kAway);
      officer.AddComponent<BoxCollider>().size = {0.6f, 1.8f, 0.6f};
      officer.AddComponent<PlayerController>();
      if (o.hireling) {
        SceneObject* h = s.Spawn(hireling, {0, 0, 30}, Quat::Identity());
        // Obj and the handler's reference look him up under this name, whatever the template calls
        // its root.
        h->SetName("Hireling");
        h->SetActive(false);
      }
      SceneObject& zone = s.CreateObject("Shop");
      BoxCollider& box = zone.AddComponent<BoxCollider>();
      box.isTrigger = true;
      box.size = {3, 2, 3};
      SceneObject& panel = s.CreateObject("Panel");
      // The size the panel must grow back to when it opens; the first test expects 2.
      panel.SetLocalScale({2, 2, 2});
      zone.AddComponent<ShopUIActivater>().shopUI = Ref<SceneObject>(panel);
      ShopButtonsHandler& buttons = panel.AddComponent<ShopButtonsHandler>();
      // He is inactive by now, so the lookup has to include inactive objects; that is what the
      // second argument asks for.
      buttons.hireling = Ref<SceneObject>(s.Find("Hireling", true));
      // Rows are matched by index across the lists: index 0 is Speed at 100 with the first row of
      // pips, index 2 is Hireling at 300 with the third.
      buttons.purchasableID = {"Speed", "Income", "Hireling"};
      buttons.cost = {100, 200, 300};
      std::vector<Ref<SceneObject>>* rows[] = {&buttons.upgradeDots1, &buttons.upgradeDots2,
                                               &buttons.upgradeDots3};
      for (int r = 0; r < 3; ++r)
        for (int i = 0; i < o.pips; ++i) {
          SceneObject& pip = s.CreateObject("Pip", &panel);
          // Pips start dark, so a lit one can only come from the shop's own code.
          pip.SetActive(false);
          rows[r]->push_back(Ref<SceneObject>(pip));
        }
    });
    // The first frame lets the components start; after it the panel is closed.
    world.Step(1, kFixedStep);
  }
  Scene& S() { return world.scene(); }
  // Includes inactive objects, because the panel and the hireling are hidden for much of a test.
  SceneObject& Obj(const char* name) { return *S().Find(name, true); }
  SceneObject& Panel() { return Obj("Panel"); }
  ShopButtonsHandler& Buttons() { return *Panel().GetComponent<ShopButtonsHandler>(); }
  MoneyManager& Balance() { return *S().FindFirst<MoneyManager>(); }
  HirelingMovement& Hireling() { return *Obj("Hireling").GetComponent<HirelingMovement>(); }
  // A key that was never written reads as 0, the same as level 0.
  int Stored(const char* key) { return world.store.GetInt(key, 0); }
  int Heavy() { return world.platform.Count(PlatformChannel::HapticHeavy); }
  // The lit pips of a row.
  int Lit(int row) {
    const std::vector<Ref<SceneObject>>* rows[] = {&Buttons().upgradeDots1, &Buttons().upgradeDots2,
                                                   &Buttons().upgradeDots3};
    int n = 0;
    for (const Ref<SceneObject>& pip : *rows[row]) n += pip->ActiveSelf();
    return n;
  }
  // The step is part of entering: moving the officer alone does not let the physics notice the
  // overlap.
  void Enter() {
    Obj("Officer").SetPosition(kInZone);
    world.Step(1, kFixedStep);
  }
  void Leave() {
    Obj("Officer").SetPosition(kAway);
    world.Step(1, kFixedStep);
  }

  test::ContentWorld game;
  // Refers into game, so it must stay declared after it; members are initialised in order of
  // declaration.
  test::GameWorld& world = game.world;
  PublisherServices* publisher = nullptr;
};

TEST_F(Shop, ThePanelOpensWithTheStoredPipsAndShrinksAwayWhenLeft) {
  world.store.SetInt("Speed", 2);
  world.store.SetInt("Income", 7);
  Make();
  EXPECT_FALSE(Panel().ActiveSelf()) << "closed from the start";
  Enter();
  EXPECT_TRUE(Panel().ActiveSelf());
  EXPECT_EQ(Lit(0), 2);
  EXPECT_EQ(Lit(1), 5) << "level 7 on five pips";
  EXPECT_EQ(Lit(2), 0);
  world.Step(120, kFixedStep);
  EXPECT_NEAR(Panel().LocalScale().x, 2, 1e-3) << "grown to its size in the scene";
  Leave();
  // Each frame takes 7 x 0.02 of what is left; it closes on the first frame that begins at
  // or below 0.01.
  float x = Panel().LocalScale().x;
  // Each frame keeps 0.86 of the scale, so going from 2 to 0.01 takes about 36 frames. That lies
  // well above the 20 required below and well under the limit of 200, which only stops an endless
  // loop.
  int frames = 0;
  while (Panel().ActiveSelf() && frames < 200) {
    // Read before the step, because the panel decides on the scale it has when the frame begins.
    // The frame that brings it to 0.01 or less still leaves it open; the next one closes it.
    bool closes = Panel().LocalScale().x <= 0.01f;
    world.Step(1, kFixedStep);
    EXPECT_EQ(Panel().ActiveSelf(), !closes) << "at x scale " << x;
    x = Panel().LocalScale().x;
    ++frames;
  }
  EXPECT_FALSE(Panel().ActiveSelf());
  EXPECT_GT(frames, 20);
}

TEST_F(Shop, ExitClosesThePanelUntilTheOfficerComesBackIn) {
  Make();
  Enter();
  world.Step(30, kFixedStep);
  Buttons().ExitButton();
  // Ample for the shrinking, which takes under 40 frames. The officer has not moved, so staying in
  // the zone must not reopen the panel.
  world.Step(100, kFixedStep);
  EXPECT_FALSE(Panel().ActiveSelf()) << "closed while he still stands in the zone";
  Leave();
  world.Step(5, kFixedStep);
  EXPECT_FALSE(Panel().ActiveSelf());
  Enter();
  world.Step(1, kFixedStep);
  EXPECT_TRUE(Panel().ActiveSelf());
}

TEST_F(Shop, SpeedAndIncomeTakeEffectAtOnceAndLightAPip) {
  Make();
  Enter();
  // No frame is run between a press and its checks: level, speed, balance and pip must all change
  // within the call.
  Buttons().UpgradeSpeed();
  EXPECT_EQ(Stored("Speed"), 1);
  EXPECT_EQ(S().FindFirst<PlayerController>()->SpeedUpgrade(), 1);
  Buttons().UpgradeMoney();
  EXPECT_EQ(Stored("Income"), 1);
  EXPECT_EQ(GameManager::moneyLevel, 1) << "what the next coin picked up is scaled by";
  EXPECT_EQ(Balance().Money(), 10000 - 100 - 200);
  EXPECT_EQ(Lit(0), 1);
  EXPECT_EQ(Lit(1), 1);
  EXPECT_EQ(Heavy(), 2);
}

// Each row's purchase is recorded once, when its button is pressed: the price leaving the
// balance, then the row's key at its price; the log line is the spots' own.
TEST_F(Shop, EachRowsPurchaseIsRecordedOnceWithItsKeyAndPrice) {
  Make({.money = 700});
  Enter();
  // Taken after the officer has entered, so that events from loading and walking in are left out.
  long long cursor = PlayEvents::Of(world.runtime)->Next();
  // The presses share one balance, so their order matters: 700 falls to 600, 400 and then 100,
  // which cannot pay the last 300. A null key marks that refused press.
  const struct {
    void (ShopButtonsHandler::*press)();
    const char* key;
    int price;
  } rows[] = {{&ShopButtonsHandler::UpgradeSpeed, "Speed", 100},
              {&ShopButtonsHandler::UpgradeMoney, "Income", 200},
              {&ShopButtonsHandler::UpgradeHireling, "Hireling", 300},
              {&ShopButtonsHandler::UpgradeHireling, nullptr, 300}};  // 100 left: nothing
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key ? row.key : "too little money");
    (Buttons().*row.press)();
    // The cursor moves on past what is returned, so each row sees just its own events.
    std::vector<PlayEvent> seen = world.Recorded(cursor);
    if (!row.key) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, PlayEventKind::BalanceChanged);
    EXPECT_EQ(seen[0].change, -row.price);
    EXPECT_EQ(seen[1].kind, PlayEventKind::Purchase);
    EXPECT_EQ(seen[1].key, row.key);
    EXPECT_EQ(seen[1].value, row.price);
    EXPECT_FALSE(seen[1].flag);
    char line[64];
    // The clock still reads the time of the press, as no frame has run since; a step before this
    // would make the expected text differ.
    std::snprintf(line, sizeof line, "t %.1f s  bought %s for %d", S().Clock(), row.key, row.price);
    EXPECT_EQ(world.log.Count(line), 1) << line;
  }
  EXPECT_EQ(PlayEvents::Of(world.runtime)->Total(PlayEventKind::Purchase), 3);
}

TEST_F(Shop, TheHirelingRowHiresThenRaisesSpeedAndCapacityTogether) {
  Make();
  Enter();
  // The first purchase only hires: the row's level becomes 1 while speed and capacity stay at
  // level 0. The next two raise both, so the row ends at 3 and they end at 2.
  Buttons().UpgradeHireling();
  ASSERT_TRUE(Obj("Hireling").ActiveSelf());
  EXPECT_EQ(Stored("Hireling"), 1);
  EXPECT_EQ(Stored("HirelingSpeed"), 0);
  EXPECT_EQ(Stored("HirelingCapacity"), 0);
  // Capacity is one more than its stored level: 0 gives 1 here, and 2 gives 3 below.
  EXPECT_EQ(Hireling().criminalCapacity, 1);
  EXPECT_EQ(Hireling().SpeedUpgrade(), 0);
  Buttons().UpgradeHireling();
  Buttons().UpgradeHireling();
  EXPECT_EQ(Stored("Hireling"), 3);
  EXPECT_EQ(Stored("HirelingSpeed"), 2);
  EXPECT_EQ(Stored("HirelingCapacity"), 2);
  EXPECT_EQ(Hireling().SpeedUpgrade(), 2);
  EXPECT_EQ(Hireling().criminalCapacity, 3);
  EXPECT_EQ(Lit(2), 3);
  EXPECT_EQ(Balance().Money(), 10000 - 3 * 300);
  // Another scene start: the panel's enable brings him in with the stored levels.
  world.runtime.LoadSceneNow(1);
  // Nothing is bought in this scene, so the hireling and his capacity of 3 come from the store
  // alone.
  world.Step(1, kFixedStep);
  EXPECT_TRUE(Obj("Hireling").ActiveSelf());
  EXPECT_FALSE(Panel().ActiveSelf());
  EXPECT_EQ(Hireling().criminalCapacity, 3);
}

// A hire in the shop shows what the hire spot shows after its own hire, and the spot goes.
TEST_F(Shop, AHireInTheShopShowsWhatTheHireSpotShowsAfterAHire) {
  Make();
  SceneObject& after = S().CreateObject("Hireling Spots");
  after.SetActive(false);
  SceneObject& spot = S().CreateObject("Hire Spot");
  HireTrigger& hire = spot.AddComponent<HireTrigger>();
  hire.hireling = Ref<SceneObject>(Obj("Hireling"));
  hire.activateObjectAfterPurchase = Ref<SceneObject>(after);
  // The spot names itself as the object to hide.
  hire.deactiveObjectAfterPurchase = Ref<SceneObject>(spot);
  // Gives the spot a frame with nobody hired, in which the object for afterwards must stay hidden.
  world.Step(1, kFixedStep);
  ASSERT_FALSE(after.ActiveSelf());
  Enter();
  Buttons().UpgradeHireling();
  EXPECT_TRUE(Obj("Hireling").ActiveSelf());
  EXPECT_TRUE(after.ActiveSelf());
  EXPECT_FALSE(spot.ActiveSelf());
}

// Too little money, or the hireling row past the hire with nobody hired: nothing at all.
TEST_F(Shop, AButtonThatCannotBuyDoesNothingAtAll) {
  // The first three cases are one short of their price. The last has plenty of money but a stored
  // level of 1 and no hireling to upgrade, so it must be refused without taking the price.
  const struct {
    const char* name;
    int money, hiredLevel;
    bool hireling;
    void (ShopButtonsHandler::*press)();
  } cases[] = {
      {"speed", 99, 0, true, &ShopButtonsHandler::UpgradeSpeed},
      {"income", 199, 0, true, &ShopButtonsHandler::UpgradeMoney},
      {"hire", 299, 0, true, &ShopButtonsHandler::UpgradeHireling},
      {"hireling level 1, none in the scene", 5000, 1, false, &ShopButtonsHandler::UpgradeHireling},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store carries over from one case to the next, so the levels are removed by hand; Make
    // overwrites the money itself.
    for (const char* key : {"Speed", "Income", "Hireling", "HirelingSpeed", "HirelingCapacity"})
      world.store.DeleteKey(key);
    if (c.hiredLevel) world.store.SetInt("Hireling", c.hiredLevel);
    Make({.money = c.money, .hireling = c.hireling});
    Enter();
    // Forgets the platform calls made so far, so that the haptic count covers only the press.
    world.platform.Clear();
    (Buttons().*c.press)();
    world.Step(1, kFixedStep);
    EXPECT_EQ(Balance().Money(), c.money);
    // An advert is due at every purchase with these settings, so its absence shows that the press
    // did not count as one.
    EXPECT_FALSE(publisher->IsInterstitialOrRewardedVisible()) << "no advert asked for";
    EXPECT_EQ(Heavy(), 0);
    EXPECT_EQ(Stored("Speed") + Stored("Income") + Stored("HirelingSpeed"), 0);
    EXPECT_EQ(Stored("Hireling"), c.hiredLevel);
  }
}

// The number of pips limits what is shown and not what can be bought: level 8 is stored while five
// pips stay lit.
TEST_F(Shop, AtSevenLevelsOnFivePipsAllShowAndTheButtonStillBuys) {
  world.store.SetInt("Speed", 7);
  Make();
  Enter();
  EXPECT_EQ(Lit(0), 5);
  Buttons().UpgradeSpeed();
  EXPECT_EQ(Stored("Speed"), 8);
  EXPECT_EQ(Lit(0), 5);
}

TEST(ShopContent, RowListsShorterThanThreeAreRefusedNamingFileAndPath) {
  test::ContentWorld game;
  // One case shortens the ids and the other the costs, since either list alone must be enough for
  // a refusal.
  for (const char* fields :
       {R"({"purchasableID": ["Speed", "Income"], "cost": [1, 2, 3]})",
        R"({"purchasableID": ["Speed", "Income", "Hireling"], "cost": [1]})"}) {
    SCOPED_TRACE(fields);
    Json component = Json::parse(fields);
    component["type"] = "ShopButtonsHandler";
    // Panel is the second object and the handler its first component, which gives the path
    // /objects/1/components/0 expected in the message.
    Json file = {{"objects", {{{"name", "A"}}, {{"name", "Panel"}, {"components", {component}}}}}};
    std::string error;
    EXPECT_FALSE(game.content.BuildScene(game.world.runtime, 1, file, "scenes/shop.json", error));
    EXPECT_NE(error.find("scenes/shop.json: /objects/1/components/0: purchasableID and cost"),
              std::string::npos)
        << error;
  }
}

}  // namespace
}  // namespace pt
