/*
 * Checks the running bonus criminal from the game's content and the spawner that replaces him. The
 * first tests spawn him from templates on a square route, and look at his animation and at how
 * arrested people are tied one behind another through weights and ropes. The spawner test builds a
 * small scene of its own, destroys the one who is out and counts frames until the next appears.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/navigation/NavSurface.h"
#include "game/criminals/BonusCriminalPatrol.h"
#include "game/criminals/BonusCriminalSpawner.h"
#include "game/criminals/ChainEnemy.h"
#include "game/criminals/EnemyAnimatorHandler.h"
#include "game/criminals/EnemyMovement.h"
#include "game/criminals/Rope.h"
#include "game/criminals/Weight.h"
#include "tests/support/ContentWorld.h"

namespace pt {
namespace {

// The content's bonus criminal on his square route, with the officer and his weight.
class BonusCriminal : public testing::Test {
 protected:
  void SetUp() override {
    Template weight = cw.Get("weight"), bonus = cw.Get("bonus_criminal"),
             criminal = cw.Get("criminal"), rope = cw.Get("rope");
    cw.Load([=](Scene& s) {
      s.CreateObject("Ground").AddComponent<NavSurface>().size = {40, 40};
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition({0, 0, -15});
      // The officer carries a weight of his own because the first person arrested is tied to it.
      s.Spawn(weight, &officer);
      s.CreateObject("Line").SetTag("Criminals");
      SceneObject& route = s.CreateObject("PathBonus");
      route.SetTag("PathBonus");
      // The waypoints are the corners of a square with sides of 20, and he is spawned on the first
      // of them, inside the 40 by 40 ground.
      for (Vec3 p : {Vec3{-10, 0, -10}, Vec3{-10, 0, 10}, Vec3{10, 0, 10}, Vec3{10, 0, -10}})
        s.CreateObject("Waypoint", &route).SetPosition(p);
      s.Spawn(bonus, {-10, 0, -10}, Quat());
      // A criminal to arrest after him, with his rope as the map gives it.
      SceneObject* c = s.Spawn(criminal, {0, 0, 5}, Quat());
      c->AddComponent<ChainEnemy>();
      s.Spawn(weight, c);
      s.Spawn(rope, c);
    });
    cw.world.Step();
  }
  SceneObject& Bonus() { return cw.scene().FindFirst<BonusCriminalPatrol>()->Object(); }
  std::string ModelState() {
    // The animation controller sits on the model, the first child, and not on the object that
    // moves.
    return Bonus().Child(0)->GetComponent<AnimationController>()->State();
  }
  test::ContentWorld cw;
};

TEST_F(BonusCriminal, RunsWhileHeRoamsAndOnlyTheArrestStopsIt) {
  Vec3 start = Bonus().Position();
  cw.world.Step(120);
  // The distance is a straight line from the start, so he must really have left the corner and not
  // just run on the spot.
  EXPECT_GT(Distance(Bonus().Position(), start), 5);
  EXPECT_EQ(ModelState(), "Roam");
  Bonus().GetComponent<EnemyAnimatorHandler>()->BonusCrimibalArrested();
  cw.world.Step();
  EXPECT_EQ(ModelState(), "Arrested");
}

TEST_F(BonusCriminal, IsTiedToTheOfficerAndTheNextArrestIsTiedToHim) {
  SceneObject& bonus = Bonus();
  ASSERT_NE(bonus.GetComponent<ChainEnemy>(), nullptr);
  // FindTargetAndFollow comes before ChainThisEnemy, here and for the next one: first he joins
  // those who follow, then he is tied to the one ahead.
  bonus.GetComponent<EnemyMovement>()->FindTargetAndFollow(nullptr);
  bonus.GetComponent<ChainEnemy>()->ChainThisEnemy(nullptr);
  Weight* officerWeight = cw.scene().Find("Officer")->GetComponentInChildren<Weight>();
  EXPECT_EQ(bonus.GetComponent<ChainEnemy>()->weigth.Get(), officerWeight);
  EXPECT_TRUE(bonus.GetComponentInChildren<Rope>()->IsBuilt());

  SceneObject& next = *cw.scene().FindWithTag("Criminal");
  next.GetComponent<EnemyMovement>()->FindTargetAndFollow(nullptr);
  next.GetComponent<ChainEnemy>()->ChainThisEnemy(nullptr);
  // The second is tied to the bonus criminal's weight and not the officer's, so the chain grows at
  // its end.
  EXPECT_EQ(next.GetComponent<ChainEnemy>()->weigth.Get(), bonus.GetComponentInChildren<Weight>());
}

// The spawner counts down from what counter holds at a loss: 30 s the first time, then
// spawnCooldownDuration.
TEST(BonusSpawner, ReplacesTheFirstLossAfterThirtySecondsAndLaterOnesAfterTheCooldown) {
  test::GameWorld world;
  world.Load([](Scene& s) {
    SceneObject& point = s.CreateObject("Spawn Point");
    point.SetPosition({3, 0, 4});
    auto& sp = s.CreateObject("Spawner").AddComponent<BonusCriminalSpawner>();
    sp.spawnCooldownDuration = 60;
    sp.spawnPoint = Ref<SceneObject>(&point);
    // The model to copy lies under an inactive parent, so the searches for living bonus criminals
    // below do not find it.
    SceneObject& models = s.CreateObject("Models");
    models.SetActive(false);
    s.CreateObject("Bonus", &models).AddComponent<BonusCriminalPatrol>();
    s.CreateObject("First Bonus").AddComponent<BonusCriminalPatrol>();
  });
  Scene& s = world.scene();
  BonusCriminalSpawner& sp = *s.FindFirst<BonusCriminalSpawner>();
  sp.bonusCriminal = Template{"bonus", s.Find("Bonus", true)};
  // Starting with hasSpawned true, nothing comes while the first one is out.
  world.Step(40 * 4, 0.25f);
  std::vector<BonusCriminalPatrol*> out;
  s.FindAll(out);
  EXPECT_EQ(out.size(), 1u);

  struct Loss {
    float wait;
  } losses[] = {{30}, {60}, {60}};
  for (const Loss& loss : losses) {
    SCOPED_TRACE(loss.wait);
    s.Destroy(s.FindFirst<BonusCriminalPatrol>()->Object());
    // The spawner learns of the loss within Destroy itself, before any frame has passed, so the
    // whole wait is still ahead.
    EXPECT_FALSE(sp.hasSpawned);
    // For 30 s this runs 119 frames in which nobody may appear; the 120th must bring him. Quarter
    // seconds add up exactly in floats, so the edge can be tested to the frame.
    world.Step(int(loss.wait * 4) - 1, 0.25f);
    EXPECT_EQ(s.FindFirst<BonusCriminalPatrol>(), nullptr);
    world.Step(1, 0.25f);
    BonusCriminalPatrol* fresh = s.FindFirst<BonusCriminalPatrol>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Object().Position(), (Vec3{3, 0, 4}));
    EXPECT_TRUE(sp.hasSpawned);
  }
}

}  // namespace
}  // namespace pt
