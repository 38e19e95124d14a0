/*
 * Plays the camera's showcase flights in small scenes stepped by hand: money passing a threshold,
 * or a direct start, sends the camera to a point, reveals an area, holds and returns. The fixture
 * joins balance, officer, camera and zoom manager, so a test sets money, steps frames and reads
 * the stored state, the areas and the two flags that the flights share. The remaining tests cover
 * the roof's height curve, the zoom near event zones and the load errors for lists of the wrong
 * length.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/physics/Collider.h"
#include "game/camera/CameraFollow.h"
#include "game/camera/EventZoomHandler.h"
#include "game/camera/RoofHeightHandler.h"
#include "game/economy/ZoomManager.h"
#include "game/money/MoneyManager.h"
#include "game/player/PlayerController.h"
#include "tests/support/ContentWorld.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

constexpr float kDt = 0.25f;  // quarter seconds add up exactly

class Showcase : public testing::Test {
 protected:
  // A nonzero state goes into the store before the load, so the manager comes up with it already
  // there, as on a later launch. Zero leaves the key unwritten.
  void Make(int zoomState = 0, bool active = true) {
    if (zoomState) world.store.SetInt("ZoomState", zoomState);
    world.Load([active](Scene& s) {
      s.CreateObject("Balance").AddComponent<MoneyManager>();
      SceneObject& officer = s.CreateObject("Officer");
      officer.AddComponent<PlayerController>();
      SceneObject& rig = s.CreateObject("Camera");
      CameraFollow& f = rig.AddComponent<CameraFollow>();
      f.target = Ref<SceneObject>(officer);
      f.offset = {0, 10, -8};
      f.timers = {1, 1, 1};
      ZoomManager& z = s.CreateObject("Zoom").AddComponent<ZoomManager>();
      z.isAreaZoomActive = active;
      // Fly in, hold, fly back: 1 + 2 + 1 makes four seconds, or 16 frames of kDt.
      z.timers = {1, 2, 1};
      z.requiredMoneyAmounts = {100, 300, 600};
      // The three lists run in parallel: index k ties an amount to the point flown to and the area
      // revealed.
      for (int k = 0; k < 3; ++k) {
        SceneObject& point = s.CreateObject("Point" + std::to_string(k));
        point.SetPosition({10.0f * float(k + 1), 20, 0});
        SceneObject& area = s.CreateObject("Area" + std::to_string(k));
        z.zoomableAreas.push_back(Ref<SceneObject>(point));
        z.areasToUnlock.push_back(Ref<SceneObject>(area));
      }
    });
    world.Step(1, kDt);
  }
  Scene& S() { return world.scene(); }
  CameraFollow& Follow() { return *S().FindFirst<CameraFollow>(); }
  bool Frozen() { return S().FindFirst<PlayerController>()->disablePlayerControl; }
  // The flag makes the search include inactive objects; without it a hidden area would not be
  // found at all.
  bool Shown(int k) { return S().Find("Area" + std::to_string(k), true)->ActiveSelf(); }
  void SetMoney(int m) { S().FindFirst<MoneyManager>()->SetMoney(m); }
  int Stored() { return world.store.GetInt("ZoomState", 0); }

  test::GameWorld world;
};

TEST_F(Showcase, EachThresholdShowsItsAreaOnceAndIsStored) {
  Make();
  EXPECT_FALSE(Shown(0));
  SetMoney(100);
  world.Step(1, kDt);
  EXPECT_EQ(Stored(), 1);
  EXPECT_TRUE(Follow().isZoomingToSpecificPoint);
  SetMoney(50);
  // 40 frames are ten seconds, well past the four-second flight, so the area has been revealed by
  // now.
  world.Step(40, kDt);
  EXPECT_EQ(Stored(), 1) << "falling back changes nothing";
  EXPECT_TRUE(Shown(0));
  EXPECT_FALSE(Shown(1));
  // Past two thresholds in one frame: both flights start in that frame.
  SetMoney(700);
  // 700 exceeds both 300 and 600, so the state goes from 1 to 3 in this one step.
  world.Step(1, kDt);
  EXPECT_EQ(Stored(), 3);
}

TEST_F(Showcase, ALaunchWithTwoShownShowsThemAtOnceWithoutAFlight) {
  Make(2);
  EXPECT_TRUE(Shown(0));
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(2));
  EXPECT_FALSE(Follow().isZoomingToSpecificPoint);
}

TEST_F(Showcase, SwitchedOffItLeavesTheAreasAsTheSceneHasThem) {
  Make(0, false);
  // 1000 is above all three amounts, so only the switch keeps the manager from storing a state or
  // flying.
  SetMoney(1000);
  world.Step(4, kDt);
  EXPECT_TRUE(Shown(0));
  EXPECT_TRUE(Shown(2));
  EXPECT_EQ(Stored(), 0);
  EXPECT_FALSE(Follow().isZoomingToSpecificPoint);
}

TEST_F(Showcase, TheFlightRevealsAfterItsFlyInAndFreezesTheOfficerThroughout) {
  Make();
  SetMoney(100);
  // Each phase's first pass runs when the phase begins, so the frames count a pass less.
  int frame = 0, revealed = 0, frozen = 0;
  while (frame < 40) {
    world.Step(1, kDt);
    ++frame;
    if (!revealed && Shown(0)) revealed = frame;
    if (Frozen()) frozen = frame;
  }
  // Passes for frames 3 to 5, as one second is four frames and the tolerance is one frame.
  EXPECT_NEAR(float(revealed) * kDt, 1, kDt + 1e-4) << "revealed after one second";
  // frozen is the last frame without control; frozen + 1 may be 14 to 18, around the 16 frames of
  // the whole flight.
  EXPECT_NEAR(float(frozen + 1) * kDt, 4, 2 * kDt + 1e-4) << "four seconds in all";
  EXPECT_FALSE(Follow().isZoomingToSpecificPoint);
}

TEST_F(Showcase, AZeroDurationSkipsItsPhaseWithoutAWait) {
  Make();
  Ref<SceneObject> area(S().Find("Area2", true));
  // An empty target is accepted here. With all three durations zero no phase waits for a frame, so
  // the results are checked without a step.
  Follow().StartSequence(Follow().ZoomToSpecificPoint(Ref<SceneObject>(), 0, 0, 0, area));
  EXPECT_TRUE(Shown(2));
  EXPECT_FALSE(Follow().isZoomingToSpecificPoint) << "ran to its end inside the start";
  EXPECT_FALSE(Frozen());
}

// Two showcases share the two flags: the first to end clears them while the other still flies.
TEST_F(Showcase, TheFirstOfTwoShowcasesToEndClearsBothFlags) {
  Make();
  Ref<SceneObject> far(S().Find("Area1", true)), near(S().Find("Area2", true));
  Follow().StartSequence(
      Follow().ZoomToSpecificPoint(Ref<SceneObject>(S().Find("Point1")), 2, 2, 2, far));
  Follow().StartSequence(
      Follow().ZoomToSpecificPoint(Ref<SceneObject>(S().Find("Point2")), kDt, 0, kDt, near));
  // After one second the short flight, half a second long, has ended, while the long one has
  // another second to go before its reveal.
  world.Step(4, kDt);
  EXPECT_TRUE(Shown(2)) << "the short one is over";
  EXPECT_FALSE(Shown(1)) << "the long one still flies in";
  EXPECT_FALSE(Follow().isZoomingToSpecificPoint);
  EXPECT_FALSE(Frozen());
}

TEST_F(Showcase, ThePurchaseShowcaseLiftsTheRoofOfItsAreaAndRunsWithoutOne) {
  Make();
  SceneObject& area = *S().Find("Area2", true);
  area.SetActive(false);
  SceneObject& roof = S().CreateObject("Roof", &area);
  roof.AddComponent<RoofHeightHandler>();
  RoofHeightHandler& handler = *roof.GetComponent<RoofHeightHandler>();
  Follow().StartSequence(Follow().ZoomControl(Ref<SceneObject>(area)));
  area.SetActive(true);
  // The rig's timers are one second each: 1.25 s falls in the hold, 2.25 s in the flight back, and
  // 3.25 s, after 13 frames, past the end.
  world.Step(5, kDt);
  EXPECT_TRUE(handler.isIn) << "held up during the hold";
  world.Step(4, kDt);
  EXPECT_FALSE(handler.isIn);
  world.Step(4, kDt);
  EXPECT_FALSE(Follow().isZoomingToSpecificPoint);

  Follow().StartSequence(Follow().ZoomControl(Ref<SceneObject>()));
  EXPECT_TRUE(Frozen());
  world.Step(13, kDt);
  EXPECT_FALSE(Frozen());
}

// The heights fit 30 * t * t over one second: halfway 30 * 0.25 = 7.5, where a straight rise would
// give 15. Sinking passes 7.5 halfway too, as t runs back from 1 to 0.
TEST(Roof, RisesOnAnEaseInAndSinksAlongTheSameCurve) {
  test::GameWorld world;
  world.Load([](Scene& s) { s.CreateObject("Roof").AddComponent<RoofHeightHandler>(); });
  RoofHeightHandler& roof = *world.scene().FindFirst<RoofHeightHandler>();
  roof.isIn = true;
  world.Step(2, kDt);
  EXPECT_NEAR(roof.Object().LocalPosition().y, 7.5f, 1e-4);
  world.Step(2, kDt);
  EXPECT_NEAR(roof.Object().LocalPosition().y, 30, 1e-4);
  roof.isIn = false;
  world.Step(2, kDt);
  EXPECT_NEAR(roof.Object().LocalPosition().y, 7.5f, 1e-4);
  world.Step(2, kDt);
  EXPECT_NEAR(roof.Object().LocalPosition().y, 0, 1e-4);
}

// An event zone's box reaches x = 1; the officer walks away from it along x, one frame a place.
TEST(EventZoom, OnWithinTheRadiusOfAZoneAndOffAsSoonAsNoneIsInReach) {
  constexpr int kZoneLayer = 5;
  test::GameWorld world;
  world.Load([](Scene& s) {
    SceneObject& officer = s.CreateObject("Officer");
    officer.SetTag("Player");
    officer.AddComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
    s.CreateObject("Camera").AddComponent<CameraFollow>();
    SceneObject& zone = s.CreateObject("Zone");
    zone.SetLayer(kZoneLayer);
    BoxCollider& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    SceneObject& other = s.CreateObject("Wall");  // on another layer: never zooms
    other.SetPosition({-20, 0, 0});
    other.AddComponent<BoxCollider>().size = {2, 2, 2};
    s.CreateObject("Event Zoom").AddComponent<EventZoomHandler>().layermask =
        LayerMask::Of(kZoneLayer);
  });
  SceneObject& officer = *world.scene().Find("Officer");
  CameraFollow& follow = *world.scene().FindFirst<CameraFollow>();
  EXPECT_EQ(world.scene().FindFirst<EventZoomHandler>()->zoomRadius, 1.5f);
  // The zone's box ends at x = 1 and the radius is 1.5, so the reach ends at 2.5: 2.4 zooms, 2.6
  // does not, and going back to 2.4 switches it on again. -19.5 lies inside the wall, which spans
  // -21 to -19 but is not on the mask's layer.
  struct Case {
    float x;
    bool zoomed;
  } cases[] = {{0, true}, {2.4f, true}, {2.6f, false}, {2.4f, true}, {-19.5f, false}, {8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    officer.SetPosition({c.x, 0, 0});
    world.Step();
    EXPECT_EQ(follow.isZoomOn, c.zoomed);
    EXPECT_EQ(world.scene().Find("Event Zoom")->Position().x, c.x) << "moves with the officer";
  }
}

// The duration lists and the three area lists are checked when a scene loads.
TEST(ShowcaseContent, UnequalAreaListsAndShortTimersAreRefusedNamingFileAndPath) {
  test::ContentWorld game;
  // The first case has three valid timers, so the list lengths alone fail it: 2 amounts, 1 point,
  // 2 areas. The last one leaves the timers out, and an absent list is refused like a short one.
  struct Case {
    const char* components;
    const char* expected;
  } cases[] = {
      {R"([{"type": "ZoomManager", "timers": [1, 1, 1], "requiredMoneyAmounts": [100, 300],
           "zoomableAreas": ["A"], "areasToUnlock": ["A", "A"]}])",
       "scenes/areas.json: /objects/1/components/0: requiredMoneyAmounts, zoomableAreas and "
       "areasToUnlock: need one entry per area each (2, 1, 2)"},
      {R"([{"type": "ZoomManager", "timers": [1, 1]}])",
       "scenes/areas.json: /objects/1/components/0: timers: needs three durations"},
      {R"([{"type": "CameraFollow", "timers": [1, 1]}])",
       "scenes/areas.json: /objects/1/components/0: timers: needs three durations"},
      {R"([{"type": "CameraFollow"}])",
       "scenes/areas.json: /objects/1/components/0: timers: needs three durations"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    // Inner braces of name and value pairs become JSON objects, the ones around them an array. B
    // is at index 1, which is the 1 in the expected path.
    Json file = {{"objects", {{{"name", "A"}}, {{"name", "B"}}}}};
    file["objects"][1]["components"] = Json::parse(c.components);
    std::string error;
    EXPECT_FALSE(game.content.BuildScene(game.world.runtime, 1, file, "scenes/areas.json", error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  // The counterpart that must load: three durations and one entry in each area list, with B naming
  // A.
  Json fine = {{"objects",
                {{{"name", "A"}},
                 {{"name", "B"},
                  {"components",
                   {{{"type", "ZoomManager"},
                     {"timers", {1, 1, 1}},
                     {"requiredMoneyAmounts", {100}},
                     {"zoomableAreas", {"A"}},
                     {"areasToUnlock", {"A"}}}}}}}}};
  std::string error;
  EXPECT_TRUE(game.content.BuildScene(game.world.runtime, 1, fine, "scenes/areas.json", error))
      << error;
}

}  // namespace
}  // namespace pt
