#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "game/state/ProgressKeys.h"
#include "game/world/MapForwarder.h"
#include "game/world/MapGate.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// The first map (build index 1) with its forwarder, its hidden portal and a gate in it; the
// officer stands away from the gate. Builds 0 and 4 are empty scenes to arrive in.
class MapTravel : public testing::Test {
 protected:
  static constexpr Vec3 kAway{10, 0, 0};

  void SetUp() override {
    for (int index : {0, 4}) world.SetBuilder(index, [](Scene&) {});
  }
  void LoadFirstMap(int gateMap = 2, int gateIndex = 4) {
    world.Load([=](Scene& s) {
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition(kAway);
      officer.AddComponent<BoxCollider>().size = {0.6f, 1.8f, 0.6f};
      SceneObject& portal = s.CreateObject("Portal");
      SceneObject& gate = s.CreateObject("Gate", &portal);
      BoxCollider& way = gate.AddComponent<BoxCollider>();
      way.isTrigger = true;
      way.size = {3, 2, 1};
      MapGate& g = gate.AddComponent<MapGate>();
      g.map = gateMap;
      g.buildIndex = gateIndex;
      MapForwarder& f = s.CreateObject("Forwarder").AddComponent<MapForwarder>();
      f.areaKeys = {"Land1", "Judge1"};
      f.portal = Ref<SceneObject>(&portal);
    });
    world.Step(1);
  }
  SceneObject* Portal() { return world.scene().Find("Portal", true); }

  test::GameWorld world;
};

TEST_F(MapTravel, APlayerWhoseMapIsTheSecondGoesOnInTheFirstFrame) {
  struct Case {
    int map;  // 0: no key stored
    int scene;
  };
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 4}}) {
    SCOPED_TRACE(c.map);
    world.store.DeleteKey(ProgressKeys::kMap);
    if (c.map) world.store.SetInt(ProgressKeys::kMap, c.map);
    LoadFirstMap();
    EXPECT_EQ(world.scene().BuildIndex(), c.scene);
  }
}

TEST_F(MapTravel, ThePortalOpensOnceEveryAreaIsBought) {
  world.store.SetInt("Land1", 1);
  LoadFirstMap();
  EXPECT_FALSE(Portal()->ActiveSelf());
  // A key with another value is not a purchase.
  world.store.SetInt("Judge1", 2);
  world.Step(2);
  EXPECT_FALSE(Portal()->ActiveSelf());
  world.store.SetInt("Judge1", 1);
  world.Step(1);
  EXPECT_TRUE(Portal()->ActiveSelf());
  // Bought in an earlier run: open from the first frame.
  LoadFirstMap();
  EXPECT_TRUE(Portal()->ActiveSelf());
}

TEST_F(MapTravel, WalkingIntoAGateStoresItsMapAndLoadsItsScene) {
  struct Case {
    int map, index;
  };
  for (Case c : {Case{2, 4}, Case{1, 0}}) {
    SCOPED_TRACE(c.map);
    world.store.DeleteKey(ProgressKeys::kMap);
    world.store.SetInt("Land1", 1);
    world.store.SetInt("Judge1", 1);
    LoadFirstMap(c.map, c.index);
    // Someone else in the gate takes nobody anywhere.
    SceneObject& other = world.scene().CreateObject("Passer-by");
    other.AddComponent<BoxCollider>().size = {0.6f, 1.8f, 0.6f};
    world.Step(3);
    EXPECT_EQ(world.scene().BuildIndex(), 1);
    world.scene().Find("Officer")->SetPosition({0, 0, 0});
    world.Step(3);
    EXPECT_EQ(world.scene().BuildIndex(), c.index);
    EXPECT_EQ(world.store.GetInt(ProgressKeys::kMap, 0), c.map);
  }
}

}  // namespace
}  // namespace pt
