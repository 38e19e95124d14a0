/*
 * Builds small scenes in code, then moves, reparents or destroys criminals between world steps and
 * checks when victims begin to celebrate and which particle effects that plays. A victim in a
 * group waits for the criminals to leave it, while a beaten victim watches the distance to his own
 * attacker. The handler reacts during a step, so a change to the scene needs a Step before its
 * result can be asserted. The last suite spawns two copies of one content template to check that a
 * reference inside a copy leads to that copy's own attacker.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationGraph.h"
#include "game/world/VictimAnimatorHandler.h"
#include "game/world/VictimSuccesVFXTrigger.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// Victims in a group with their criminals, and celebration bursts under tagged objects.
class Victims : public testing::Test {
 protected:
  void SetUp() override {
    world.runtime.GetResources().SetRoot(PT_SOURCE_DIR "/content");
    InstallAnimationResources(world.runtime.GetResources());
  }
  // A victim under group, cheering with the bursts tagged id.
  static VictimAnimatorHandler& AddVictim(Scene& s, SceneObject& group, const std::string& id,
                                          Vec3 at = {}) {
    SceneObject& v = s.CreateObject("Victim", &group);
    v.SetPosition(at);
    // The model has to be the victim's first child, because State looks up the controller through
    // Child(0).
    AnimationController& anim = s.CreateObject("Model", &v).AddComponent<AnimationController>();
    anim.SetGraph(s.GetRuntime().GetResources().Get<AnimationGraph>("animation", "victim"));
    v.AddComponent<VictimSuccesVFXTrigger>();
    // Returned by reference so that a test can set the remaining fields inside its Load callback,
    // before the first step runs.
    VictimAnimatorHandler& h = v.AddComponent<VictimAnimatorHandler>();
    h.id = id;
    return h;
  }
  // The tag sits on the holder and the effects on its children. The extra child without an effect
  // proves that the search skips such objects: with effects = 2 the holder has 3 children, yet a
  // victim must collect 2.
  static void AddBursts(Scene& s, const std::string& tag, int effects) {
    SceneObject& holder = s.CreateObject("Confetti " + tag);
    holder.SetTag(tag);
    for (int i = 0; i < effects; ++i)
      s.CreateObject("Burst", &holder).AddComponent<ParticleEffect>();
    s.CreateObject("Not An Effect", &holder);
  }
  static std::string State(VictimAnimatorHandler& h) {
    return h.Object().Child(0)->GetComponent<AnimationController>()->State();
  }
  // The list grows with each PlayParticleEffects call, so this count also shows whether the bursts
  // were played more than once.
  static size_t Effects(VictimAnimatorHandler& h) {
    return h.GetComponent<VictimSuccesVFXTrigger>()->particleSystems.size();
  }
  test::GameWorld world;
};

TEST_F(Victims, FourGroupVictimsCheerTogetherWhenTheThirdCriminalLeaves) {
  world.Load([](Scene& s) {
    AddBursts(s, "BankConfetti", 2);
    SceneObject& group = s.CreateObject("Bank Heist");
    // Criminals are created ahead of the victims, so Child(0) of the group is a criminal for as
    // long as one is left.
    for (int i = 0; i < 3; ++i) s.CreateObject("Criminal", &group);
    // The group starts with 3 + 4 = 7 children and shrinks to 6, 5 and 4. The victims cheer at 4,
    // when the child count equals totalVictimCount.
    for (int i = 0; i < 4; ++i) AddVictim(s, group, "BankConfetti").totalVictimCount = 4;
    s.CreateObject("Line");
  });
  std::vector<VictimAnimatorHandler*> victims;
  world.scene().FindAll(victims);
  SceneObject& group = *world.scene().Find("Bank Heist");
  SceneObject& line = *world.scene().Find("Line");
  for (int left = 3; left > 0; --left) {
    world.Step();
    for (VictimAnimatorHandler* v : victims) EXPECT_FALSE(v->isCelebrating) << left;
    // Reparenting takes the criminal out of the group without destroying him and moves the next
    // one up to Child(0). The removal follows the checks, so the step after the loop is the first
    // with no criminal in the group.
    group.Child(0)->SetParent(&line);
  }
  world.Step();
  for (VictimAnimatorHandler* v : victims) {
    EXPECT_TRUE(v->isCelebrating);
    EXPECT_EQ(Effects(*v), 2u);  // every victim plays the same tagged bursts
  }
  // The flag is set within one step, but the graph is given ten more to arrive in its state.
  world.Step(10);
  EXPECT_EQ(State(*victims[0]), "Celebrate");
}

TEST_F(Victims, ABeatenVictimCheersOnceHisAttackerIsTakenAway) {
  world.Load([](Scene& s) {
    AddBursts(s, "StreetConfetti", 1);
    SceneObject& group = s.CreateObject("Street");
    SceneObject& attacker = s.CreateObject("Attacker", &group);
    // The victim stands at the origin by default, so the attacker's x is the distance between
    // them: 0.8 and 1.0 keep the victim quiet, 1.01 sets him off.
    attacker.SetPosition({0.8f, 0, 0});
    s.CreateObject("Other Criminal", &group);
    VictimAnimatorHandler& v = AddVictim(s, group, "StreetConfetti");
    v.beatenGuy = true;
    v.beatingGuy = Ref<SceneObject>(&attacker);
    v.totalVictimCount = 1;
  });
  VictimAnimatorHandler& v = *world.scene().FindFirst<VictimAnimatorHandler>();
  SceneObject& attacker = *world.scene().Find("Attacker");
  world.Step(5);
  EXPECT_FALSE(v.isCelebrating);
  attacker.SetPosition({1.0f, 0, 0});  // exactly distance away is not enough
  world.Step();
  EXPECT_FALSE(v.isCelebrating);
  attacker.SetPosition({1.01f, 0, 0});
  world.Step();
  EXPECT_TRUE(v.isCelebrating);  // although another criminal is still in the group
  EXPECT_EQ(Effects(v), 1u);
  // Celebrating happens once: the burst is not played again.
  attacker.SetPosition({0, 0, 0});
  // Back at 0 and then out to 5, the attacker crosses the limit a second time. Another celebration
  // would append the same burst and make the count 2.
  world.Step();
  attacker.SetPosition({5, 0, 0});
  world.Step();
  EXPECT_EQ(Effects(v), 1u);
}

TEST_F(Victims, ABeatenVictimWhoseAttackerIsDestroyedNeverCheers) {
  world.Load([](Scene& s) {
    SceneObject& group = s.CreateObject("Street");
    SceneObject& attacker = s.CreateObject("Attacker", &group);
    VictimAnimatorHandler& v = AddVictim(s, group, "None");
    v.beatenGuy = true;
    v.beatingGuy = Ref<SceneObject>(&attacker);
  });
  // The victim is now alone in the group and his reference has lost its target. A missing attacker
  // must not count as one who is far away.
  world.scene().Destroy(*world.scene().Find("Attacker"));
  world.Step(30);
  EXPECT_FALSE(world.scene().FindFirst<VictimAnimatorHandler>()->isCelebrating);
}

TEST_F(Victims, EveryCallAppendsTheTaggedEffectsAgainAndPlaysThemAll) {
  world.Load([](Scene& s) {
    AddBursts(s, "Confetti", 2);
    s.CreateObject("Trigger").AddComponent<VictimSuccesVFXTrigger>();
  });
  auto& trigger = *world.scene().FindFirst<VictimSuccesVFXTrigger>();
  // Playing takes effect within the call, so no world step is needed before the checks.
  trigger.PlayParticleEffects("Confetti");
  ASSERT_EQ(trigger.particleSystems.size(), 2u);
  for (auto& e : trigger.particleSystems) EXPECT_TRUE(e->IsPlaying());
  trigger.PlayParticleEffects("Confetti");
  EXPECT_EQ(trigger.particleSystems.size(), 4u);
  // The second pass appends the same effects in the same order, so entry 2 is entry 0 again;
  // duplicates are kept.
  EXPECT_EQ(trigger.particleSystems[2].Get(), trigger.particleSystems[0].Get());
  // An unknown tag adds nothing and still plays what the list holds.
  trigger.PlayParticleEffects("Nobody");
  EXPECT_EQ(trigger.particleSystems.size(), 4u);
}

}  // namespace
}  // namespace pt

#include "tests/support/ContentWorld.h"

namespace pt {
namespace {

// The content's street 1 group: each spawned copy's beaten victim watches that copy's attacker.
TEST(SpawnedGroup, ABeatenVictimWatchesTheAttackerOfHisOwnCopy) {
  test::ContentWorld cw;
  Template street = cw.Get("street1_guys");
  cw.Load([](Scene&) {});
  // The copies stand 20 apart, far beyond the celebration distance. A reference leading into the
  // other copy would make a victim cheer although his own attacker is still beside him.
  SceneObject* copies[] = {cw.scene().Spawn(street, {0, 0, 0}, Quat()),
                           cw.scene().Spawn(street, {20, 0, 0}, Quat())};
  for (SceneObject* copy : copies) {
    auto* victim = copy->GetComponentInChildren<VictimAnimatorHandler>();
    ASSERT_NE(victim, nullptr);
    EXPECT_TRUE(victim->beatenGuy);
    EXPECT_EQ(victim->beatingGuy.Get(), copy->FindChild("Criminal 1"));
  }
  cw.world.Step(5);
  // Looked up before he is detached, since afterwards he is no longer a child of the copy.
  SceneObject& attacker = *copies[0]->FindChild("Criminal 1");
  attacker.SetParent(nullptr);  // taken away by the officer
  attacker.SetPosition({0, 0, -10});
  cw.world.Step();
  EXPECT_TRUE(copies[0]->GetComponentInChildren<VictimAnimatorHandler>()->isCelebrating);
  EXPECT_FALSE(copies[1]->GetComponentInChildren<VictimAnimatorHandler>()->isCelebrating);
}

}  // namespace
}  // namespace pt
