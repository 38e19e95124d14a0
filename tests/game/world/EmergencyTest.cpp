/*
 * Plays emergency calls from the cool-down to their end: the spot opens, its bar fills while the
 * officer stands there, a group is spawned, and the call is cleared or times out. The fixture
 * builds the scene and moves it in fixed steps; the officer is moved by setting his position, and
 * an arrest is a change of a criminal's parent. A call must be taken before there is a group to
 * arrest, so tests go through TakeCall before Arrest or UntilLeft. Results are read from the
 * trigger, the balance, the labels, the arrow and the recorded play events.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationGraph.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/Arrow.h"
#include "game/events/PlayEvents.h"
#include "game/money/MoneyManager.h"
#include "game/state/GameManager.h"
#include "game/world/EmergencyCallTrigger.h"
#include "game/world/EmergencyVictimAnimatorHandler.h"
#include "game/world/VictimSuccesVFXTrigger.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Steps.h"

namespace pt {
namespace {

// The spot's volume is 3 wide and 3 deep, so ten units off is well outside it. On the spot the
// officer's collider, 1.8 tall around height 1, reaches down to 0.1 and overlaps the volume.
constexpr Vec3 kAway{0, 1, -10};
constexpr Vec3 kOnSpot{0, 1, 0};
constexpr Vec3 kSpawnAt{8, 0, 6};

TEST(EmergencyCountdown, ShowsTheSecondsOfTheTimeLeftAndNeverTheMinutes) {
  // Seconds are cut, not rounded, so 29.7 reads 29, but a value a hair below a whole second, such
  // as 9.9996, reads as that second. Whole minutes drop out: 75 reads 15 and 60 reads 00.
  struct Case {
    float left;
    const char* text;
  } cases[] = {{29.7f, "00:29"}, {75, "00:15"}, {12.3f, "00:12"}, {9.9996f, "00:10"},
               {0.4f, "00:00"},  {0, "00:00"},  {60, "00:00"}};
  for (const Case& c : cases)
    EXPECT_EQ(EmergencyCallTrigger::CountdownText(c.left), c.text) << c.left;
}

// The call spot with its bar, labels and signs; the officer, his line, the balance and the
// arrow; an emergency group of three criminals ("C") and two victims.
class Emergency : public testing::Test {
 protected:
  Emergency() {
    // The flag is static and may hold another value from before. Heavy counts the haptic channel,
    // so support has to be on.
    GameManager::hapticsSupported = true;
    // The victims' animation graph comes from the project's real content folder.
    world.runtime.GetResources().SetRoot(PT_SOURCE_DIR "/content");
    InstallAnimationResources(world.runtime.GetResources());
    world.Load([](Scene& s) {
      s.CreateObject("Line").SetTag("Criminals");
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition(kAway);
      officer.AddComponent<BoxCollider>().size = {0.6f, 1.8f, 0.6f};
      s.CreateObject("Balance").AddComponent<MoneyManager>();
      SceneObject& arrow = s.CreateObject("Arrow", &s.CreateObject("Pivot"));
      arrow.AddComponent<MeshRenderer>();
      // With the tutorial done, the arrow is expected to be hidden again when a call ends.
      arrow.AddComponent<Arrow>().tutorialCompleted = true;
      s.CreateObject("Spawn Point").SetPosition(kSpawnAt);
      // The victims find this object by its tag, which equals their id. The single effect below it
      // is the one that a later test counts.
      SceneObject& confetti = s.CreateObject("Confetti");
      confetti.SetTag("EmergencyConfetti");
      s.CreateObject("Burst", &confetti).AddComponent<ParticleEffect>();

      // The inactive parent keeps the originals of the group and the money burst out of play; only
      // their copies become active in the scene.
      SceneObject& models = s.CreateObject("Models");
      models.SetActive(false);
      SceneObject& group = s.CreateObject("Emergency", &models);
      // These references name the original's criminals. In a spawned copy the victims have to
      // watch the copy's own criminals, which the tests on cheering depend on.
      std::vector<Ref<SceneObject>> criminals;
      for (int i = 0; i < 3; ++i) criminals.emplace_back(&s.CreateObject("C", &group));
      for (int i = 0; i < 2; ++i) {
        SceneObject& v = s.CreateObject("V", &group);
        AnimationController& anim = s.CreateObject("Model", &v).AddComponent<AnimationController>();
        anim.SetGraph(s.GetRuntime().GetResources().Get<AnimationGraph>("animation", "victim"));
        v.AddComponent<VictimSuccesVFXTrigger>();
        auto& h = v.AddComponent<EmergencyVictimAnimatorHandler>();
        h.enemies = criminals;
        h.id = "EmergencyConfetti";
      }
      // The copy starts playing by itself as soon as it becomes active.
      s.CreateObject("Money Burst", &models).AddComponent<ParticleEffect>().playOnEnable = true;

      SceneObject& spot = s.CreateObject("Spot");
      BoxCollider& volume = spot.AddComponent<BoxCollider>();
      volume.isTrigger = true;
      volume.size = {3, 2, 3};
      SceneObject& frame = s.CreateObject("Frame", &spot);
      Image& bar = s.CreateObject("Bar", &frame).AddComponent<Image>();
      Text& over = s.CreateObject("Over Spot", &spot).AddComponent<Text>();
      Text& screen = s.CreateObject("Under Balance").AddComponent<Text>();
      Image& sign = s.CreateObject("Sign", &spot).AddComponent<Image>();
      // The sign and the siren start switched off, so seeing them on is the work of the trigger.
      sign.SetEnabled(false);
      SceneObject& siren = s.CreateObject("Siren", &spot);
      siren.SetActive(false);
      auto& t = spot.AddComponent<EmergencyCallTrigger>();
      t.emergencyCriminals = Template{"emergency", &group};
      // Both templates lie under the inactive parent, so the search has to include inactive
      // objects.
      t.moneyVFX = Template{"money_burst", s.Find("Money Burst", true)};
      t.emergencyCriminalsSpawnPoint = Ref<SceneObject>(s.Find("Spawn Point"));
      // The empty references here and in the images stand for unfilled slots, which the trigger
      // has to skip.
      t.counterTextMesh = {Ref<Text>(over), Ref<Text>(), Ref<Text>(screen)};
      t.imagesToActivate = {Ref<Image>(sign), Ref<Image>()};
      t.gameObjectsToActivate = {Ref<SceneObject>(siren)};
      t.loadingBar = Ref<Image>(bar);
    });
    world.Step(1, kFixedStep);
  }

  Scene& S() { return world.scene(); }
  EmergencyCallTrigger& Call() { return *S().FindFirst<EmergencyCallTrigger>(); }
  Arrow& TheArrow() { return *S().FindFirst<Arrow>(); }
  // Null until a call has been taken.
  SceneObject* Group() { return Call().emergencyCriminalClone.Get(); }
  int Money() { return S().FindFirst<MoneyManager>()->Money(); }
  float Fill() { return Call().loadingBar->fillAmount; }
  bool FrameShown() { return S().Find("Frame", true)->ActiveSelf(); }
  // The image and the object must switch together, so a disagreement fails the test here,
  // whichever value is returned.
  bool SignsShown() {
    bool sign = S().Find("Sign", true)->GetComponent<Image>()->Enabled();
    EXPECT_EQ(sign, S().Find("Siren", true)->ActiveSelf());
    return sign;
  }
  std::string Label(const char* name) { return S().Find(name, true)->GetComponent<Text>()->text; }
  int Heavy() { return world.platform.Count(PlatformChannel::HapticHeavy); }
  // Rounded because the quotient may fall just below a whole number, and cutting it would then
  // lose a step.
  void Seconds(float s) { world.Step(int(std::lround(s / kFixedStep)), kFixedStep); }
  // Frames until the call is available; the seconds of play it took.
  float UntilAvailable() {
    // The cap ends the loop if the call never comes. The time returned counts from the start of
    // the world, so a later wait is measured by subtracting the time at which it began.
    for (int i = 0; i < 20000 && !Call().isEmergencyAvailable; ++i) world.Step(1, kFixedStep);
    return world.runtime.GetTime().time;
  }
  void Stand() { S().Find("Officer")->SetPosition(kOnSpot); }
  void Leave() { S().Find("Officer")->SetPosition(kAway); }
  // Stands on the available spot until the call is taken, and steps off.
  void TakeCall() {
    UntilAvailable();
    Stand();
    // The bar needs about a second; the cap ends the loop if it never fills.
    for (int i = 0; i < 200 && !Call().isEmergencyOn; ++i) world.Step(1, kFixedStep);
    ASSERT_TRUE(Call().isEmergencyOn);
    // Stepping off keeps the officer from standing on the spot when the next call opens. The step
    // that follows already uses up a little of the call's time.
    Leave();
    world.Step(1, kFixedStep);
  }
  // Takes n of the group's criminals into the officer's line.
  void Arrest(int n) {
    // Needs a spawned group. If fewer than n criminals are left, it takes those.
    SceneObject* line = S().FindWithTag("Criminals");
    // Backwards, because a child that changes parent leaves the list and shifts the ones after it.
    for (int i = Group()->ChildCount() - 1; i >= 0 && n > 0; --i)
      if (Group()->Child(i)->Name() == "C") {
        Group()->Child(i)->SetParent(line);
        --n;
      }
  }
  // Only for a running call, whose counter falls with each step; nothing else ends the loop.
  void UntilLeft(float left) {
    while (Call().timeOutCounter > left) world.Step(1, kFixedStep);
  }

  test::GameWorld world;
};

TEST_F(Emergency, TheFirstCallComesAt59SecondsAndTheSpotIsIgnoredUntilThen) {
  Stand();  // on the spot all through the cool-down
  // Together with the fixture's own step this is still short of 59 s, so nothing may show although
  // the officer is on the spot.
  Seconds(58.8f);
  EXPECT_FALSE(Call().isEmergencyAvailable);
  EXPECT_FALSE(FrameShown());
  EXPECT_EQ(Fill(), 0);
  EXPECT_FALSE(SignsShown());
  float at = UntilAvailable();
  EXPECT_NEAR(at, 59, 0.05f);
  EXPECT_TRUE(SignsShown());
  EXPECT_EQ(Label("Over Spot"), "");
  // Standing there already, the bar fills from the next step, without stepping off and on.
  world.Step(1, kFixedStep);
  EXPECT_TRUE(FrameShown());
  EXPECT_GT(Fill(), 0);
  // Filling takes about one second in all, and the call is taken with a single heavy impact.
  Seconds(1.0f);
  EXPECT_TRUE(Call().isEmergencyOn);
  EXPECT_EQ(Heavy(), 1);
  EXPECT_FALSE(FrameShown());
  EXPECT_EQ(Fill(), 0);
  EXPECT_TRUE(SignsShown()) << "still on while the call runs";
}

TEST_F(Emergency, SteppingOffAndBackOnStartsTheBarFromEmpty) {
  UntilAvailable();
  Stand();
  Seconds(0.5f);
  EXPECT_NEAR(Fill(), 0.5f, 0.03f);
  Leave();
  world.Step(1, kFixedStep);
  EXPECT_EQ(Fill(), 0);
  EXPECT_FALSE(FrameShown());
  Stand();
  // With the first half second kept, the bar would be at 1.2 and the call taken. From empty it
  // stands at 0.7, and 0.4 more completes it.
  Seconds(0.7f);
  EXPECT_FALSE(Call().isEmergencyOn) << "the first half second is not kept";
  Seconds(0.4f);
  EXPECT_TRUE(Call().isEmergencyOn);
  EXPECT_EQ(Heavy(), 1);
}

TEST_F(Emergency, TakingACallSpawnsTheGroupAndPointsTheArrowAtIt) {
  TakeCall();
  ASSERT_TRUE(Group());
  EXPECT_EQ(Group()->Position(), kSpawnAt);
  EXPECT_EQ(Group()->ChildCount(), 5);
  EXPECT_EQ(TheArrow().targetObject.Get(), Group());
  EXPECT_TRUE(TheArrow().arrowRenderer->Enabled());
  // A step has passed since the call was taken, so a little under 30 s is left and the cut seconds
  // read 29.
  EXPECT_EQ(Label("Over Spot"), "00:29");
  EXPECT_EQ(Label("Under Balance"), "00:29");
  // Standing on the spot while the call runs does nothing.
  Stand();
  Seconds(2);
  EXPECT_FALSE(FrameShown());
  EXPECT_EQ(Heavy(), 1);
}

TEST_F(Emergency, AClearPaysOnceShowsTheRewardAndTheNextCallComes59SecondsAfterTheEnd) {
  int before = Money();
  TakeCall();
  // Held from before the clear, so the test can see when the object is destroyed.
  Ref<SceneObject> group(Group());
  UntilLeft(12.3f);
  Arrest(3);
  // One step is enough for the trigger to see that no criminal is left in the group.
  world.Step(1, kFixedStep);
  EXPECT_EQ(Money(), before + 1000);
  EXPECT_FALSE(Call().isEmergencyOn);
  EXPECT_EQ(Label("Over Spot"), "");
  EXPECT_EQ(Label("Under Balance"), "");
  EXPECT_FALSE(SignsShown());
  EXPECT_FALSE(TheArrow().arrowRenderer->Enabled()) << "released after the tutorial";
  // This search leaves out inactive objects, so it cannot find the original under the inactive
  // parent, just the spawned copy.
  SceneObject* burst = S().Find("Money Burst");
  ASSERT_TRUE(burst);
  EXPECT_EQ(burst->Position(), kSpawnAt);
  EXPECT_TRUE(burst->GetComponent<ParticleEffect>()->IsPlaying());
  float ended = world.runtime.GetTime().time;
  Seconds(1);
  // With the three criminals gone, the two victims are the only children left.
  for (auto* v : std::vector<SceneObject*>{group->Child(0), group->Child(1)})
    EXPECT_TRUE(v->GetComponent<EmergencyVictimAnimatorHandler>()->isCelebrating);
  // 4.9 s after the clear the group and the burst are still there, and at 5.1 s both are gone.
  Seconds(3.9f);
  EXPECT_TRUE(group);
  EXPECT_TRUE(S().Find("Money Burst"));
  Seconds(0.2f);
  EXPECT_FALSE(group);
  EXPECT_FALSE(S().Find("Money Burst"));
  EXPECT_EQ(Money(), before + 1000) << "paid once";
  EXPECT_EQ(S().FindWithTag("Criminals")->ChildCount(), 3);
  // The cool-down counts from the clear, not from the removal of the group about five seconds
  // later.
  EXPECT_NEAR(UntilAvailable() - ended, 59, 0.05f);
  EXPECT_TRUE(SignsShown());
}

TEST_F(Emergency, AClearNearTheLargestBalanceStopsThere) {
  // 500 below the limit, so the reward of 1000 would pass it.
  S().FindFirst<MoneyManager>()->SetMoney(INT32_MAX - 500);
  TakeCall();
  Arrest(3);
  world.Step(1, kFixedStep);
  EXPECT_EQ(Money(), INT32_MAX) << "the reward saturates like every other gain";
}

TEST_F(Emergency, AtTheTimeOutThePartGroupVanishesAndTheArrestedStayInLine) {
  int before = Money();
  TakeCall();
  Ref<SceneObject> group(Group());
  // Leaves two criminals, so the call is not cleared and has to run out.
  Arrest(1);
  UntilLeft(0.5f);
  EXPECT_TRUE(group);
  // Stops after the step that brings the counter to 0 or below; the same step must already have
  // removed the group.
  UntilLeft(0);
  EXPECT_FALSE(group) << "gone with the two criminals and victims still in it";
  EXPECT_FALSE(Call().isEmergencyOn);
  EXPECT_EQ(Money(), before);
  EXPECT_EQ(S().FindWithTag("Criminals")->ChildCount(), 1);
  EXPECT_EQ(Label("Over Spot"), "");
  EXPECT_FALSE(SignsShown());
  EXPECT_FALSE(TheArrow().arrowRenderer->Enabled());
  EXPECT_FALSE(S().Find("Money Burst"));
  const PlayEvents& record = *PlayEvents::Of(world.runtime);
  EXPECT_EQ(record.Total(PlayEventKind::CallTaken), 1);
  EXPECT_EQ(record.Total(PlayEventKind::CallTimedOut), 1);
  EXPECT_EQ(record.Total(PlayEventKind::CallCleared), 0);
}

TEST_F(Emergency, AClearInTheFrameTheTimeRunsOutStillPays) {
  int before = Money();
  TakeCall();
  while (Call().timeOutCounter - kFixedStep > 0) world.Step(1, kFixedStep);
  // The loop above leaves at most one step of time, so the next step finds both the time gone and
  // the group empty. The clear has to win.
  Arrest(3);
  world.Step(1, kFixedStep);
  EXPECT_LE(Call().timeOutCounter, 0);
  EXPECT_EQ(Money(), before + 1000);
  EXPECT_TRUE(Group()) << "cleared, so it stays for the cheer";
  // Recorded as cleared, and not as timed out as well.
  const PlayEvents& record = *PlayEvents::Of(world.runtime);
  EXPECT_EQ(record.Total(PlayEventKind::CallCleared), 1);
  EXPECT_EQ(record.Total(PlayEventKind::CallTimedOut), 0);
  // A further 60 steps show that the ended call is not recorded again.
  world.Step(60, kFixedStep);
  EXPECT_EQ(record.Total(PlayEventKind::CallCleared), 1);
}

// Emergency victims on their own, with their attackers in the same group.
class EmergencyVictims : public Emergency {
 protected:
  // Gathered anew from the current group at each call, so a call must have been taken; i is 0 or
  // 1.
  EmergencyVictimAnimatorHandler& Victim(int i) {
    std::vector<EmergencyVictimAnimatorHandler*> all;
    Group()->GetComponentsInChildren(all);
    return *all[size_t(i)];
  }
  // The model with the animation is the victim's first child.
  std::string State(EmergencyVictimAnimatorHandler& v) {
    return v.Object().Child(0)->GetComponent<AnimationController>()->State();
  }
};

TEST_F(EmergencyVictims, CheerOnceTheLastAttackerLeftEvenIfAnEarlierOneIsDestroyed) {
  TakeCall();
  Arrest(1);
  // The victims' reference to this criminal is now empty. It has to count as one who left, or they
  // would wait for him without end.
  S().Destroy(*S().FindWithTag("Criminals")->Child(0));  // convicted and gone
  Arrest(1);
  world.Step(2, kFixedStep);
  // Two of the three are gone, and the last one still holds the cheer back.
  EXPECT_FALSE(Victim(0).isCelebrating);
  Arrest(1);
  world.Step(2, kFixedStep);
  EXPECT_TRUE(Victim(0).isCelebrating);
  EXPECT_TRUE(Victim(1).isCelebrating);
  EXPECT_EQ(State(Victim(0)), "Celebrate");
  EXPECT_EQ(Victim(0).GetComponent<VictimSuccesVFXTrigger>()->particleSystems.size(), 1u);
}

TEST_F(EmergencyVictims, WithNoEnemiesNamedAVictimCheersAtOnce) {
  // The original is changed before the call, since the spawned group is copied from it. It is
  // inactive, so both searches must include inactive objects.
  SceneObject* model = S().Find("Emergency", true);
  std::vector<EmergencyVictimAnimatorHandler*> all;
  model->GetComponentsInChildren(all, true);
  for (auto* v : all) v->enemies.clear();
  TakeCall();
  EXPECT_TRUE(Victim(0).isCelebrating);
  EXPECT_TRUE(Victim(1).isCelebrating);
}

}  // namespace
}  // namespace pt
