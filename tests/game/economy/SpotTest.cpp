/*
 * Buys a piece of land in a small scene run in fixed physics steps, then reads the saved key, the
 * balance, the recorded events, the device calls and the log. Each test calls Make once, which
 * saves the balance and the key before it builds the scene, because the stored values decide how
 * the spot starts. Stand and Leave then move the officer on and off the pad, and the number of
 * steps decides whether the hold is complete. Adverts run in the same stepped world, so their
 * lengths are weighed against step counts too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraFollow.h"
#include "game/economy/AreaPop.h"
#include "game/economy/UpgradeTrigger.h"
#include "game/events/PlayEvents.h"
#include "game/money/MoneyManager.h"
#include "game/publisher/PublisherServices.h"
#include "game/state/GameManager.h"
#include "tests/support/ContentWorld.h"
#include "tests/support/Steps.h"

namespace pt {
namespace {

constexpr Vec3 kAwayFromSpot{0, 1, -10};
constexpr Vec3 kOnPad{0, 1, 0};

// The steps a hold of waitTimer seconds takes, summed as the physics steps sum.
int StepsToFill(float waitTimer) {
  // Summing in float matters: fifty steps of 0.02 come to just under 1, so a 1 s hold takes 51
  // steps, while a plain division would give 50.
  int n = 0;
  for (float t = 0; t < waitTimer; t += kFixedStep) ++n;
  return n;
}

struct SpotOptions {
  int money = 1000;
  int stored = 0;         // the key's stored value
  bool badge = false;     // the "Free" child
  // When false a separate object is hidden instead, so the spot stays up and could charge again.
  bool padIsSpot = true;  // the purchase hides the spot itself
  bool bar = true;        // a loading bar
};

// The game's spot template with its area and pad, the officer, the balance and the camera.
class Spot : public testing::Test {
 protected:
  Spot() { GameManager::hapticsSupported = true; }

  // Has to run before the other helpers, which dereference the objects made here; publisher is
  // null until then.
  void Make(SpotOptions o, PublisherSettings ads = Quiet()) {
    publisher =
        &world.runtime.Emplace<PublisherServices>(world.runtime, world.store, world.platform, ads);
    world.store.SetInt("Money", o.money);
    if (o.stored) world.store.SetInt("Land1", o.stored);
    Template spot = game.Get("area_spot"), free = game.Get("spot_free");
    // The builder reads Make's locals by reference, so it may run only while Make does; a test
    // that loads the scene again needs copies.
    game.Load([&](Scene& s) {
      s.CreateObject("Balance").AddComponent<MoneyManager>();
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition(kAwayFromSpot);
      officer.AddComponent<BoxCollider>().size = {0.6f, 1.8f, 0.6f};
      SceneObject& rig = s.CreateObject("Camera");
      CameraFollow& follow = rig.AddComponent<CameraFollow>();
      follow.target = Ref<SceneObject>(officer);
      follow.timers = {1, 1, 1};
      SceneObject& area = s.CreateObject("Area");
      area.SetActive(false);
      SceneObject& pad = s.CreateObject("Barrier");
      SceneObject* root = s.Spawn(spot);
      root->SetName("Land1 Spot");
      if (o.badge) s.Spawn(free, root);
      UpgradeTrigger& t = *root->GetComponent<UpgradeTrigger>();
      t.purchasableID = "Land1";
      t.activeObject = Ref<SceneObject>(area);
      t.deactiveObject = Ref<SceneObject>(o.padIsSpot ? root : &pad);
      if (!o.bar) t.loadingBar.Reset();
    });
    world.Step(1, kFixedStep);
  }
  static PublisherSettings Quiet() {
    PublisherSettings s;
    s.interstitialInterval = 1000;  // none due
    // Five steps long, so a short run of steps sees the video through to its reward.
    s.rewardedSeconds = 0.1f;
    s.autoClose = true;
    return s;
  }
  Scene& S() { return world.scene(); }
  UpgradeTrigger& Trigger() { return *S().FindFirst<UpgradeTrigger>(true); }
  // Passing true includes inactive objects: the tests ask for the Area while it is hidden and for
  // the spot after it has hidden itself.
  SceneObject& Obj(const char* name) { return *S().Find(name, true); }
  MoneyManager& Balance() { return *S().FindFirst<MoneyManager>(); }
  SceneObject& Ring() { return *Obj("Land1 Spot").FindChild("Ring")->FindChild("Back"); }
  // The -1 tells a missing bar apart from an empty one at 0.
  float Fill() { return Trigger().loadingBar ? Trigger().loadingBar->fillAmount : -1; }
  // Calling this again while he is on the pad continues the same hold.
  void Stand(int steps) {
    Obj("Officer").SetPosition(kOnPad);
    world.Step(steps, kFixedStep);
  }
  void Leave() {
    Obj("Officer").SetPosition(kAwayFromSpot);
    world.Step(1, kFixedStep);
  }
  int Count(PlatformChannel c) { return world.platform.Count(c); }

  test::ContentWorld game;
  // Bound to a member of game, so game has to be declared first.
  test::GameWorld& world = game.world;
  PublisherServices* publisher = nullptr;
};

TEST_F(Spot, WithoutTheMoneyAndWithoutABadgeNothingShowsAndNothingIsBought) {
  // One short of the price. The 200 steps below are 4 s, four times the hold, so too short a wait
  // cannot explain the empty bar.
  Make({.money = 999});
  Stand(200);
  EXPECT_FALSE(Ring().ActiveSelf());
  EXPECT_EQ(Fill(), 0);
  EXPECT_EQ(world.store.GetInt("Land1", 0), 0);
  EXPECT_EQ(Balance().Money(), 999);
  EXPECT_FALSE(Obj("Area").ActiveSelf());
}

TEST_F(Spot, AFullBarBuysOnTheFirstStepAtItsTime) {
  Make({});
  // Taken after Make, so that events from the set-up are not counted.
  long long cursor = PlayEvents::Of(world.runtime)->Next();
  int steps = StepsToFill(Trigger().waitTimer);
  Stand(steps - 1);
  EXPECT_TRUE(Ring().ActiveSelf());
  EXPECT_GT(Fill(), 0.9f);
  EXPECT_EQ(world.store.GetInt("Land1", 0), 0) << "one step early";
  EXPECT_TRUE(world.Recorded(cursor).empty());
  world.Step(1, kFixedStep);
  EXPECT_EQ(world.store.GetInt("Land1", 0), 1);
  // Recorded once, in this frame: the price leaving the balance, then the purchase.
  std::vector<PlayEvent> seen = world.Recorded(cursor);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, PlayEventKind::BalanceChanged);
  EXPECT_EQ(seen[0].change, -1000);
  EXPECT_EQ(seen[1].kind, PlayEventKind::Purchase);
  EXPECT_EQ(seen[1].key, "Land1");
  EXPECT_EQ(seen[1].value, 1000);
  // False means paid with money; the purchase by video further down records true and a value of 0.
  EXPECT_FALSE(seen[1].flag);
  EXPECT_EQ(seen[1].frame, world.Frame());
  EXPECT_TRUE(Obj("Area").ActiveSelf());
  EXPECT_FALSE(Obj("Land1 Spot").ActiveSelf()) << "the bought spot hides itself";
  EXPECT_EQ(Balance().Money(), 0);
  EXPECT_EQ(Count(PlatformChannel::HapticHeavy), 1);
  EXPECT_EQ(Count(PlatformChannel::DeviceVibration), 1);
  EXPECT_TRUE(S().FindFirst<CameraFollow>()->isZoomingToSpecificPoint) << "the showcase runs";
  EXPECT_EQ(world.log.Count("t 1.0 s  bought Land1 for 1000"), 1);
}

TEST_F(Spot, LeavingEmptiesTheBarAndABoughtSpotNeverChargesAgain) {
  // The money covers two prices and the spot stays up, so a second charge is possible and would
  // leave 500.
  Make({.money = 2500, .padIsSpot = false});
  Stand(45);  // 0.9 s
  Leave();
  EXPECT_EQ(Fill(), 0);
  EXPECT_FALSE(Ring().ActiveSelf());
  Stand(1);
  // One step of a 1 s hold is 0.02; if the earlier 0.9 s had been kept, this would read 0.92.
  EXPECT_NEAR(Fill(), kFixedStep / Trigger().waitTimer, 1e-5) << "starts again from empty";
  // The step above already counts, so 50 more complete the 51.
  Stand(StepsToFill(1) - 1);
  EXPECT_EQ(Balance().Money(), 1500);
  // The pad was left standing: after the cooldown the key keeps it from charging twice.
  Stand(400);
  // The 8 s just passed leave ample time for another hold, and 1500 still covers the price, so it
  // is not a lack of money that prevents a charge.
  EXPECT_EQ(Balance().Money(), 1500);
}

TEST_F(Spot, TheBadgeShowsBelowThePriceAndAWatchedVideoBuysForFree) {
  Make({.money = 999, .badge = true});
  SceneObject& badge = Obj("Free");
  EXPECT_TRUE(badge.ActiveSelf());
  // Exactly the price is enough to hide the badge, and one less brings it back, each within one
  // step.
  Balance().SetMoney(1000);
  world.Step(1, kFixedStep);
  EXPECT_FALSE(badge.ActiveSelf());
  Balance().SetMoney(999);
  world.Step(1, kFixedStep);
  EXPECT_TRUE(badge.ActiveSelf());

  int felt = Count(PlatformChannel::DeviceVibration);  // the balance's own fall above
  long long cursor = PlayEvents::Of(world.runtime)->Next();
  Stand(StepsToFill(1));
  EXPECT_TRUE(publisher->IsInterstitialOrRewardedVisible()) << "a video is asked for";
  // These 0.6 s outlast the 0.1 s video, which closes by itself because autoClose is set.
  world.Step(30, kFixedStep);
  EXPECT_EQ(world.store.GetInt("Land1", 0), 1);
  // One purchase at no price, paid by the video; the balance never moved.
  std::vector<PlayEvent> seen = world.Recorded(cursor);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, PlayEventKind::Purchase);
  EXPECT_EQ(seen[0].key, "Land1");
  EXPECT_EQ(seen[0].value, 0);
  EXPECT_TRUE(seen[0].flag);
  EXPECT_EQ(world.log.Count("t 1.1 s  bought Land1 for a rewarded video"), 1);
  EXPECT_TRUE(Obj("Area").ActiveSelf());
  EXPECT_EQ(Balance().Money(), 999);
  EXPECT_EQ(Count(PlatformChannel::HapticHeavy), 0);
  EXPECT_EQ(Count(PlatformChannel::DeviceVibration), felt);
}

TEST_F(Spot, AnAbortedVideoBuysNothingAndTheSpotKeepsAsking) {
  PublisherSettings ads = Quiet();
  ads.advertReady = false;
  Make({.money = 10, .badge = true}, ads);
  Stand(StepsToFill(1) + 20);
  EXPECT_EQ(world.store.GetInt("Land1", 0), 0);
  EXPECT_GE(Fill(), 1.0f) << "the bar stays full while he stays";
  // The bar is still full, so the next step asks again without a new hold.
  publisher->SetAdvertReady(true);
  world.Step(1, kFixedStep);
  EXPECT_TRUE(publisher->IsInterstitialOrRewardedVisible());
}

TEST_F(Spot, WhileTheBarStaysFullTheFreePathAsksForAVideoEveryStep) {
  PublisherSettings ads = Quiet();
  ads.advertFailsToDisplay = true;  // every request is seen, and none is earned
  Make({.money = 10, .badge = true}, ads);
  const char* failed = "publisher: the rewarded advert failed to display";
  Stand(StepsToFill(1) - 1);
  EXPECT_EQ(world.log.Count(failed), 0) << "not before the bar is full";
  // Steps 51 to 70 each find the bar full, which makes 20 requests.
  Stand(20);
  EXPECT_EQ(world.log.Count(failed), 20) << "one request a physics step";
  EXPECT_GE(Fill(), 1.0f);
  Leave();
  world.Step(20, kFixedStep);
  EXPECT_EQ(world.log.Count(failed), 20);
  EXPECT_EQ(world.store.GetInt("Land1", 0), 0);
}

TEST_F(Spot, ABoughtAreaPopsItsMeshesWhileItsCollidersAreWhole) {
  Make({});
  SceneObject& area = Obj("Area");
  // Added to the hidden area after Make, so the pop has to find its meshes later than scene start.
  SceneObject& house = S().CreateObject("House", &area);
  MeshRenderer& mesh = house.AddComponent<MeshRenderer>();
  mesh.size = {4, 2, 4};
  mesh.center = {0, 1, 0};
  BoxCollider& wall = house.AddComponent<BoxCollider>();
  wall.size = {4, 2, 4};
  Stand(StepsToFill(1));
  ASSERT_TRUE(area.ActiveSelf());
  EXPECT_LT(mesh.size.x, 1) << "drawn small in the purchase frame";
  EXPECT_EQ(wall.size.x, 4);
  float peak = 0;
  // Looked at after each step because the overshoot is brief; 4.2 is 5 percent above the full
  // width of 4.
  for (int i = 0; i < 30; ++i) {
    world.Step(1, kFixedStep);
    peak = std::max(peak, mesh.size.x);
  }
  EXPECT_GT(peak, 4.2f) << "a little past its size";
  // Compared exactly, so the pop must end on the original values; a rounding error left by the
  // scaling would fail here.
  EXPECT_EQ(mesh.size.x, 4);
  EXPECT_EQ(mesh.center.y, 1);
  EXPECT_FALSE(area.GetComponent<AreaPop>()) << "gone when done";
}

TEST_F(Spot, AStoredTwoCountsAsNotBought) {
  // The key is a flag for exactly 1, not for any non-zero number.
  Make({.stored = 2});
  EXPECT_FALSE(Obj("Area").ActiveSelf());
  EXPECT_TRUE(Obj("Land1 Spot").ActiveSelf());
}

TEST_F(Spot, ABoughtSpotShowsItsAreaAtSceneStart) {
  Make({.stored = 1});
  EXPECT_TRUE(Obj("Area").ActiveSelf());
  EXPECT_FALSE(Obj("Area").GetComponent<AreaPop>()) << "there already, without a pop";
  EXPECT_FALSE(Obj("Land1 Spot").ActiveSelf());
  EXPECT_EQ(Balance().Money(), 1000);
}

TEST_F(Spot, AnAdvertOnScreenHoldsTheSpotAndADueOneDoesNotDelayThePurchase) {
  PublisherSettings ads = Quiet();
  // Zero here and for the quiet time below makes an interstitial due at once, so the purchase runs
  // into one.
  ads.interstitialInterval = 0;
  ads.firstSessionQuiet = 0;
  ads.interstitialSeconds = 0.5f;
  ads.rewardedSeconds = 1;
  Make({.money = 3000, .padIsSpot = false}, ads);
  publisher->ShowRewarded([](bool) {});
  ASSERT_TRUE(publisher->IsInterstitialOrRewardedVisible());
  Obj("Officer").SetPosition(kOnPad);
  // This is 0.2 s into the 1 s video; the 60 steps after it bring the total to 1.4 s, when the
  // video is over.
  world.Step(10, kFixedStep);
  EXPECT_EQ(Trigger().currentTimer, 0) << "nothing fills under an advert";
  world.Step(60, kFixedStep);
  ASSERT_FALSE(publisher->IsInterstitialOrRewardedVisible());
  // He was on the pad before the video closed, so part of the hold may be done already; 51 steps
  // are enough either way.
  Stand(StepsToFill(1));
  EXPECT_EQ(world.store.GetInt("Land1", 0), 1) << "bought in the step the advert was asked for";
  EXPECT_TRUE(publisher->IsInterstitialOrRewardedVisible());
  EXPECT_EQ(Balance().Money(), 2000);
}

TEST_F(Spot, WithoutALoadingBarTheSpotStillBuys) {
  // The hold is timed by the trigger, and the bar only displays it, so the purchase must not
  // depend on one.
  Make({.bar = false});
  Stand(StepsToFill(1));
  EXPECT_EQ(world.store.GetInt("Land1", 0), 1);
  EXPECT_EQ(Balance().Money(), 0);
}

}  // namespace
}  // namespace pt
