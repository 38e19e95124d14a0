#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "game/economy/UpgradeTrigger.h"
#include "game/justice/LineupCriminals.h"
#include "game/money/MoneyManager.h"
#include "tests/support/ContentWorld.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

constexpr float kFoot = 1.02f;  // the officer's height above the ground

// The object at a path from a root, shown or not.
SceneObject& At(Scene& s, std::string_view path) {
  size_t cut = path.find('/');
  SceneObject* root = s.Find(path.substr(0, cut), true);
  SceneObject* o =
      root && cut != std::string_view::npos ? root->FindChild(path.substr(cut + 1)) : root;
  EXPECT_TRUE(o) << path;
  if (!o) throw std::runtime_error("no " + std::string(path));
  return *o;
}

// The first map as a player meets it: a judge bought at his spot during play is the one who
// takes the next file led into his zone.
TEST(FirstMap, AJudgeBoughtDuringPlayTakesTheNextDelivery) {
  test::ContentScenes game;
  test::GameWorld& world = game.world;
  world.store.SetInt("ZoomState", 5);  // every spot shown from the start, without a flight
  ASSERT_TRUE(world.runtime.LoadSceneNow(1));
  Scene& s = world.scene();
  // Just the judge's price, whatever the map asks for him.
  s.FindFirst<MoneyManager>()->SetMoney(
      At(s, "Spots/Judge1 Spot").GetComponent<UpgradeTrigger>()->cost);
  world.Step();
  SceneObject& area = At(s, "Judges/Judge1 Area");
  EXPECT_FALSE(area.ActiveInHierarchy()) << "not there before it is bought";

  SceneObject& officer = *s.Find("Officer");
  Vec3 spot = At(s, "Spots/Judge1 Spot").Position();
  officer.SetPosition(spot + Vec3{0, kFoot, 0});
  world.Step(90);
  EXPECT_EQ(world.store.GetInt("Judge1", 0), 1);
  EXPECT_EQ(s.FindFirst<MoneyManager>()->Money(), 0);
  ASSERT_TRUE(area.ActiveInHierarchy());

  SceneObject& criminal = At(s, "Street1 Guys/Criminal 1");
  officer.SetPosition(criminal.Position() + Vec3{0, kFoot, -0.8f});
  world.Step(int(2.2f * 60));
  SceneObject& line = *s.FindWithTag("Criminals");
  ASSERT_EQ(line.ChildCount(), 1);

  SceneObject& judge = At(s, "Judges/Judge1 Area/Judge 1");
  Vec3 zone = judge.Position() + Vec3{0, kFoot, -3.2f};
  officer.SetPosition(zone + Vec3{0, 0, -6});
  world.Step(8 * 60);
  officer.SetPosition(zone);
  world.Step(2);
  EXPECT_EQ(At(s, "Judges/Judge1 Area/QueuedCriminals1").ChildCount(), 1);
  EXPECT_EQ(At(s, "Judges/QueuedCriminals2").ChildCount(), 0);
  EXPECT_EQ(world.log.CountLevel(LogLevel::Error), 0);
}

}  // namespace
}  // namespace pt
