/*
 * Plays the judge's test scene from start to finish with no set-up of its own: the officer is
 * placed beside three criminals in turn, then in the judge's zone, then on each coin spot. Each
 * stage needs the result of the one before, so the handcuff count, the line, the queue and the
 * balance are checked along the way.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/justice/LineupCriminals.h"
#include "game/money/Money.h"
#include "game/money/MoneyManager.h"
#include "tests/support/ContentWorld.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// The judge's test scene as a player meets it: arrest three criminals, lead them into the
// zone, wait for the verdicts, walk over the coins.
TEST(JudgeTestScene, ArrestDeliverAndCollect) {
  test::ContentScenes game;
  test::GameWorld& world = game.world;
  ASSERT_TRUE(world.runtime.LoadSceneNow(5));
  Scene& s = world.scene();
  world.Step();
  EXPECT_EQ(world.log.CountLevel(LogLevel::Error), 0);

  LineupCriminals& judge = *s.FindFirst<LineupCriminals>();
  EXPECT_EQ(judge.queue.size(), 5u);
  ASSERT_TRUE(judge.queuedCriminals);
  EXPECT_TRUE(judge.queuedCriminals->IsChildOf(*s.Find("Judges")));
  EXPECT_TRUE(judge.policeWanPosition);
  EXPECT_TRUE(judge.judgeGameObject);
  int handcuffs = HandcuffPositionHandler::handcuffCount;
  EXPECT_EQ(handcuffs, 4);

  SceneObject& officer = *s.Find("Officer");
  // Arrested ones leave the crime scene's group: take the first three before.
  SceneObject& group = *s.Find("Crime Scene");
  std::vector<Vec3> waiting;
  for (int i = 0; i < 3; ++i) waiting.push_back(group.Child(i)->Position());
  for (Vec3 at : waiting) {
    // Standing beside a criminal for 2.2 s lets the arrest complete by itself; the test calls no
    // arrest method.
    officer.SetPosition(at + Vec3{0, 1.02f, -0.8f});
    world.Step(int(2.2f * 60));
  }
  SceneObject& line = *s.FindWithTag("Criminals");
  ASSERT_EQ(line.ChildCount(), 3);
  // Four at the start, less one for each of the three arrests.
  EXPECT_EQ(HandcuffPositionHandler::handcuffCount, 1);
  officer.SetPosition({0, 1.02f, 3});
  world.Step(120);
  officer.SetPosition({0, 1.02f, 6.8f});
  world.Step();
  EXPECT_EQ(judge.queuedCriminals->ChildCount(), 3);
  // Nine seconds outlast a trial of three, which ends about 7.5 s after delivery.
  world.Step(9 * 60);
  EXPECT_FALSE(judge.isTrialInProcess);
  EXPECT_EQ(HandcuffPositionHandler::handcuffCount, 4) << "one back per verdict";

  std::vector<Money*> coins;
  s.FindAll(coins);
  // Three convictions at five coins each.
  EXPECT_EQ(coins.size(), 15u);
  for (const Ref<SceneObject>& spot : s.FindFirst<Judge>()->coinTargets) {
    officer.SetPosition(spot->Position() + Vec3{0, 0.72f, 0});
    world.Step(20);
  }
  MoneyManager& balance = *s.FindFirst<MoneyManager>();
  EXPECT_GE(balance.Money(), 10 * 10);
  // The stored amount and the text on screen must both agree with the balance.
  EXPECT_EQ(world.store.GetInt("Money"), balance.Money());
  EXPECT_EQ(balance.moneyText->text, std::to_string(balance.Money()));
}

}  // namespace
}  // namespace pt
