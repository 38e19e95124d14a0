#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/navigation/NavSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/store/ProgressStore.h"
#include "game/animators/HirelingAnimatorController.h"
#include "game/animators/RunningAnimation.h"
#include "game/criminals/ChainEnemy.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/criminals/EnemyMovement.h"
#include "game/criminals/Weight.h"
#include "game/hirelings/HirelingMovement.h"
#include "game/justice/LineupCriminals.h"
#include "game/money/MoneyManager.h"
#include "game/publisher/PublisherServices.h"
#include "game/state/GameManager.h"
#include "tests/support/ContentWorld.h"

namespace pt {
namespace {

constexpr Vec3 kOfficerAway{15, 1, -15};

struct Layout {
  bool hirelingLine = true;
  int judges = 1;  // side by side along z = 12, facing the crime scene
  int places = 5;
  std::vector<Vec3> criminals = {{-3, 0, 0}};  // waiting in one crime-scene group
  Vec3 hireling{3, 0, 0};
  int storedSpeed = 0;
  int storedCapacity = 0;
};

// The game's hireling, criminal and judge templates on a flat square: the lines, the judges with
// their queue holders and places below "Judges", and a crime scene of waiting criminals.
class Hireling : public testing::Test {
 protected:
  void Make(Layout l = {}) {
    Template hireling = game.Get("hireling"), criminal = game.Get("criminal");
    Template judge = game.Get("judge"), rope = game.Get("rope"), weight = game.Get("weight");
    ProgressStore& store = *game.world.runtime.Find<ProgressStore>();
    store.SetInt("HirelingSpeed", l.storedSpeed);
    store.SetInt("HirelingCapacity", l.storedCapacity);
    game.Load([=](Scene& s) {
      SceneObject& ground = s.CreateObject("Ground");
      ground.AddComponent<NavSurface>().size = {40, 40};
      SceneObject& slab = s.CreateObject("Slab", &ground);
      slab.SetPosition({0, -0.5f, 0});
      slab.AddComponent<BoxCollider>().size = {40, 1, 40};
      s.CreateObject("Game").AddComponent<GameManager>();
      s.CreateObject("Balance").AddComponent<MoneyManager>();
      s.CreateObject("Line").SetTag("Criminals");
      if (l.hirelingLine) s.CreateObject("HirelingLine").SetTag("Criminals (Hireling)");
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition(kOfficerAway);
      officer.AddComponent<BoxCollider>();
      SceneObject& judges = s.CreateObject("Judges");
      for (int j = 1; j <= l.judges; ++j) {
        float x = 8.0f * float(j - 1);
        std::string code = std::to_string(j);
        SceneObject* figure = s.Spawn(judge, {x, 0, 12}, Quat::Euler(0, 180, 0), &judges);
        figure->SetName("Judge " + code);
        figure->GetComponent<LineupCriminals>()->judgeCode = j;
        s.CreateObject("QueuedCriminals" + code, &judges);
        SceneObject& places = s.CreateObject("Places", &judges);
        places.SetTag("Queue" + code);
        for (int i = 0; i < l.places; ++i)
          s.CreateObject("Place", &places).SetPosition({x - 2 + float(i), 0, 10.2f});
      }
      SceneObject& scene = s.CreateObject("Crime Scene");
      for (size_t i = 0; i < l.criminals.size(); ++i) {
        SceneObject* c = s.Spawn(criminal, l.criminals[i], Quat::Identity(), &scene);
        c->SetName("C" + std::to_string(i));
        c->AddComponent<ChainEnemy>();
        s.Spawn(rope, c);
        s.Spawn(weight, c);
      }
      s.Spawn(hireling, l.hireling, Quat::Identity());
    });
    world().Step();
  }
  test::GameWorld& world() { return game.world; }
  Scene& S() { return game.scene(); }
  SceneObject& Obj(const std::string& name) { return *S().Find(name, true); }
  HirelingMovement& H() { return *S().FindFirst<HirelingMovement>(true); }
  SceneObject& Me() { return H().Object(); }
  SceneObject& C(int i) { return Obj("C" + std::to_string(i)); }
  SceneObject* Line() { return S().FindWithTag("Criminals"); }
  SceneObject* HisLine() { return S().FindWithTag("Criminals (Hireling)"); }
  LineupCriminals& Judge(int code) {
    return *Obj("Judge " + std::to_string(code)).GetComponent<LineupCriminals>();
  }
  // Put in a line as an arrest would: the hireling's when by him, else the officer's.
  void Arrest(int i, bool byHim) {
    C(i).GetComponent<CriminalArrestHandler>()->SetIsArrested(true);
    C(i).GetComponent<EnemyMovement>()->FindTargetAndFollow(byHim ? &Me() : nullptr);
  }
  // Only the decisions a test asks for.
  void HoldDecisions() { H().movementRefreshTimer = 1e9f; }
  // Frames until done() holds, at most seconds; whether it did.
  template <class Done>
  bool StepUntil(Done done, float seconds) {
    for (int f = 0; f < int(seconds * 60); ++f) {
      if (done()) return true;
      world().Step();
    }
    return done();
  }
  test::ContentWorld game;
};

TEST_F(Hireling, CapacityOneChasesArrestsTiesDeliversAndChasesAgain) {
  Make();
  HirelingMovement& h = H();
  EXPECT_EQ(h.criminalCapacity, 1);
  EXPECT_TRUE(h.IsCriminalChase());
  EXPECT_FALSE(h.IsGoingToJudge());
  EXPECT_EQ(h.nearestCriminal.Get(), &C(0));
  // He walks over and stands in the criminal's trigger until the arrest.
  ASSERT_TRUE(StepUntil([&] { return C(0).Parent() == HisLine(); }, 15));
  EXPECT_EQ(C(0).GetComponent<EnemyMovement>()->Target(), &Me());
  ChainEnemy& chain = *C(0).GetComponent<ChainEnemy>();
  EXPECT_EQ(chain.weigth.Get(), Me().GetComponentInChildren<Weight>());
  std::vector<HingeJoint*> joints;
  chain.weigth->Object().GetComponents(joints);
  EXPECT_EQ(joints.size(), 1u);
  // The next decision, at most 2 s and a frame later, sends him to the judge ...
  ASSERT_TRUE(StepUntil([&] { return h.IsGoingToJudge(); }, 2.05f));
  EXPECT_TRUE(h.isLineFull);
  EXPECT_EQ(h.currentCriminalLine.Get(), &Judge(1));
  // ... whose zone he walks into, handing his catch to the queue.
  ASSERT_TRUE(StepUntil([&] { return HisLine()->ChildCount() == 0; }, 20));
  EXPECT_EQ(C(0).Parent(), &Obj("QueuedCriminals1"));
  EXPECT_TRUE(Judge(1).isTrialInProcess);
  ASSERT_TRUE(StepUntil([&] { return h.IsCriminalChase(); }, 2.05f));
  EXPECT_FALSE(h.isLineFull);
  EXPECT_EQ(world().log.CountLevel(LogLevel::Error), 0);
}

TEST_F(Hireling, CapacityThreeAtAJudgeWithTwoPlacesLeavesTheThirdToTheOfficer) {
  Make({.places = 2, .criminals = {{-3, 0, 0}, {-3, 0, 2}, {-3, 0, 4}}, .storedCapacity = 2});
  HirelingMovement& h = H();
  HoldDecisions();
  EXPECT_EQ(h.criminalCapacity, 3);
  Arrest(0, true);
  Arrest(1, true);
  h.RefreshMovement();
  EXPECT_TRUE(h.IsCriminalChase());
  EXPECT_EQ(h.nearestCriminal.Get(), &C(2));
  Arrest(2, true);
  h.RefreshMovement();
  EXPECT_TRUE(h.IsGoingToJudge());
  // Standing in the zone hands two over; the refresh moves the third to the officer's line.
  Me().SetPosition({0, 0, 9});
  world().Step(2);
  EXPECT_EQ(Obj("QueuedCriminals1").ChildCount(), 2);
  EXPECT_EQ(C(2).Parent(), Line());
  EXPECT_EQ(HisLine()->ChildCount(), 0);
  h.RefreshMovement();
  EXPECT_TRUE(h.IsCriminalChase());
  EXPECT_FALSE(h.isLineFull);
}

TEST_F(Hireling, TheNearestFreeOneIsChosenAndATieGoesToTheFirstFound) {
  Make({.criminals = {{-2, 0, 5}, {2, 0, 5}, {0, 0, -9}}, .hireling = {0, 0, 0}});
  HirelingMovement& h = H();
  HoldDecisions();
  // Back where he started, halfway between the two.
  Vec3 start{0, Me().Position().y, 0};
  Me().SetPosition(start);
  h.RefreshMovement();
  EXPECT_EQ(h.nearestCriminal.Get(), &C(0));
  C(1).SetSiblingIndex(0);
  h.RefreshMovement();
  EXPECT_EQ(h.nearestCriminal.Get(), &C(1));
  EXPECT_EQ(h.criminals.size(), 3u);
}

TEST_F(Hireling, OnesInALineInAQueueOrWithoutAParentAreNeverChosen) {
  Make({.criminals = {{2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {4, 0, 0}, {-9, 0, -9}},
        .storedCapacity = 4});
  HirelingMovement& h = H();
  HoldDecisions();
  Arrest(0, false);
  Arrest(1, true);
  C(2).SetParent(&Obj("QueuedCriminals1"));
  C(3).SetParent(nullptr);
  h.RefreshMovement();
  EXPECT_EQ(h.nearestCriminal.Get(), &C(4));
  // With nobody left to qualify the target stays.
  C(4).SetParent(nullptr);
  h.RefreshMovement();
  EXPECT_TRUE(h.IsCriminalChase());
  EXPECT_EQ(h.nearestCriminal.Get(), &C(4));
}

TEST_F(Hireling, HeGoesToTheFirstFreeJudgeAndToTheFirstWhenAllAreBusy) {
  Make({.judges = 3});
  HirelingMovement& h = H();
  HoldDecisions();
  Arrest(0, true);
  struct Case {
    bool busy[3];
    int judge;
  } cases[] = {{{false, false, false}, 1},
               {{true, false, false}, 2},
               {{true, true, false}, 3},
               {{false, true, true}, 1},
               {{true, true, true}, 1}};
  for (const Case& c : cases) {
    for (int j = 0; j < 3; ++j) Judge(j + 1).isTrialInProcess = c.busy[j];
    h.RefreshMovement();
    EXPECT_TRUE(h.IsGoingToJudge());
    EXPECT_EQ(h.currentCriminalLine.Get(), &Judge(c.judge)) << c.judge;
  }
  world().Step();
  Vec3 at = Judge(1).Object().Position();
  ASSERT_TRUE(h.navMesh->Destination());
  EXPECT_NEAR(Distance(*h.navMesh->Destination(), at), 0, 0.3f);
}

TEST_F(Hireling, SpeedAndCapacityComeFromTheStoreAndASpeedLevelActsAtOnce) {
  Make({.storedSpeed = 4, .storedCapacity = 2});
  HirelingMovement& h = H();
  EXPECT_EQ(h.SpeedUpgrade(), 4);
  EXPECT_FLOAT_EQ(h.navMesh->params.speed, 3.0f);
  EXPECT_EQ(h.criminalCapacity, 3);
  h.SetSpeedUpgrade(5);
  EXPECT_FLOAT_EQ(h.navMesh->params.speed, 3.5f);
  // Enabling again reads the store again.
  game.world.runtime.Find<ProgressStore>()->SetInt("HirelingCapacity", 3);
  Me().SetActive(false);
  Me().SetActive(true);
  EXPECT_EQ(h.criminalCapacity, 4);
}

TEST_F(Hireling, WithNoCriminalHeWarnsAndKeepsTheTarget) {
  Make();
  HirelingMovement& h = H();
  HoldDecisions();
  ASSERT_EQ(h.nearestCriminal.Get(), &C(0));
  Obj("Crime Scene").SetActive(false);
  h.RefreshMovement();
  EXPECT_EQ(world().log.Count(HirelingMovement::kNoCriminalWarning, LogLevel::Warning), 1);
  EXPECT_EQ(h.nearestCriminal.Get(), &C(0));
  EXPECT_TRUE(h.IsCriminalChase());
}

TEST_F(Hireling, TheFirstDecisionIsAtStartAndTheNextTwoSecondsAndAFrameLater) {
  // With nobody to chase every decision says so in the log.
  Make({.criminals = {}});
  const float dt = 1.0f / 60.0f;
  auto decisions = [&] { return world().log.Count(HirelingMovement::kNoCriminalWarning); };
  EXPECT_EQ(decisions(), 1);
  // The countdown as a tick runs it: the start frame's tick already counts down.
  float timer = 2.0f - dt;
  int frames = 0;
  while (!(timer <= 0)) {
    timer -= dt;
    ++frames;
  }
  ++frames;  // the frame that finds it run out decides
  EXPECT_GE(frames, 120);
  world().Step(frames - 1);
  EXPECT_EQ(decisions(), 1);
  world().Step();
  EXPECT_EQ(decisions(), 2);
  EXPECT_FLOAT_EQ(H().movementRefreshTimer, 2.0f);
}

TEST_F(Hireling, ACapacityBoughtOnTheWayToAJudgeKeepsHimGoing) {
  Make();
  HirelingMovement& h = H();
  HoldDecisions();
  Arrest(0, true);
  h.RefreshMovement();
  ASSERT_TRUE(h.isLineFull);
  h.criminalCapacity = 2;
  h.RefreshMovement();
  EXPECT_TRUE(h.IsGoingToJudge());
}

TEST_F(Hireling, ATargetTheOfficerTakesIsDroppedOnlyForAnother) {
  Make({.criminals = {{-3, 0, 0}, {-9, 0, -9}}});
  HirelingMovement& h = H();
  HoldDecisions();
  ASSERT_EQ(h.nearestCriminal.Get(), &C(0));
  Arrest(0, false);
  h.RefreshMovement();
  EXPECT_EQ(h.nearestCriminal.Get(), &C(1));
  Arrest(1, false);
  h.RefreshMovement();
  EXPECT_EQ(h.nearestCriminal.Get(), &C(1));
  // He follows his old target into the officer's line until another comes free.
  world().Step();
  EXPECT_NEAR(Distance(*h.navMesh->Destination(), C(1).Position()), 0, 0.3f);
}

TEST_F(Hireling, OneWhoArrivesDuringATrialDeliversWhenItEnds) {
  PublisherSettings ads;
  ads.interstitialInterval = 0;  // every request would show one
  ads.firstSessionQuiet = 0;
  ads.interstitialSeconds = 0.1f;
  ads.autoClose = true;
  test::World& w = world();
  PublisherServices& publisher =
      w.runtime.Emplace<PublisherServices>(w.runtime, w.store, w.platform, ads);
  Make({.criminals = {{-3, 0, 0}, {-3, 0, 2}, {-3, 0, 4}, {-3, 0, 6}},
        .hireling = {7, 0, 12},
        .storedSpeed = 4});
  HirelingMovement& h = H();
  SceneObject& officer = Obj("Officer");
  // The officer delivers two first and waits in the zone with another catch.
  Arrest(0, false);
  Arrest(1, false);
  officer.SetPosition({0, 1, 9});
  world().Step(2);
  ASSERT_TRUE(Judge(1).isTrialInProcess);
  EXPECT_TRUE(publisher.Card()) << "the officer's delivery asks for one";
  Arrest(2, false);
  Arrest(3, true);
  h.RefreshMovement();
  ASSERT_TRUE(h.IsGoingToJudge());
  // He walks to the judge and stands by him, inside the zone, while the trial runs.
  ASSERT_TRUE(StepUntil([&] { return h.navMesh->Arrived(); }, 5));
  EXPECT_TRUE(Judge(1).isTrialInProcess);
  EXPECT_EQ(C(3).Parent(), HisLine());
  EXPECT_FALSE(publisher.Card());
  ASSERT_TRUE(StepUntil([&] { return C(3).Parent() == &Obj("QueuedCriminals1"); }, 8));
  EXPECT_FALSE(publisher.Card()) << "his deliveries ask for no advert";
  // The officer, who never left, has not delivered.
  EXPECT_EQ(C(2).Parent(), Line());
}

TEST_F(Hireling, WithoutAJudgeLineJudgeModeLeavesTheDestination) {
  Make({.judges = 0});
  HirelingMovement& h = H();
  HoldDecisions();
  Arrest(0, true);
  h.navMesh->SetDestination({5, 0, -5});
  h.RefreshMovement();
  EXPECT_TRUE(h.IsGoingToJudge());
  EXPECT_FALSE(h.currentCriminalLine);
  world().Step(30);
  ASSERT_TRUE(h.navMesh->Destination());
  EXPECT_NEAR(Distance(*h.navMesh->Destination(), {5, 0, -5}), 0, 0.3f);
  EXPECT_EQ(world().log.CountLevel(LogLevel::Error), 0);
}

TEST_F(Hireling, WithoutHisLineHeWarnsOnEveryEnableArrestsNobodyAndDecidesNothing) {
  Make({.hirelingLine = false, .hireling = {-3, 0, 0.5f}});
  HirelingMovement& h = H();
  // Creation and enable both look.
  EXPECT_EQ(world().log.Count(HirelingMovement::kNoLineWarning, LogLevel::Warning), 2);
  Me().SetActive(false);
  Me().SetActive(true);
  EXPECT_EQ(world().log.Count(HirelingMovement::kNoLineWarning, LogLevel::Warning), 3);
  // Standing in the criminal's trigger for longer than his wait time gathers nothing.
  world().Step(60 * 5);
  CriminalArrestHandler& arrest = *C(0).GetComponent<CriminalArrestHandler>();
  EXPECT_FALSE(arrest.IsArrested());
  EXPECT_EQ(arrest.currentTimer, 0);
  EXPECT_FALSE(h.IsCriminalChase());
  EXPECT_FALSE(h.IsGoingToJudge());
  EXPECT_FALSE(h.nearestCriminal);
  EXPECT_EQ(world().log.Count(HirelingMovement::kNoCriminalWarning), 0);
  EXPECT_EQ(world().log.CountLevel(LogLevel::Error), 0);
}

TEST_F(Hireling, RunningSwitchesAtOneTenthBothWays) {
  Make();
  HirelingAnimatorController& anim = *Me().GetComponent<HirelingAnimatorController>();
  ASSERT_TRUE(anim.animator);
  AnimationController& controller = *anim.animator;
  struct Case {
    bool moving;
    float speed;
    bool after;
  } cases[] = {{false, 0.0999f, false}, {false, 0.1f, true}, {true, 0.1f, true},
               {true, 0.0999f, false},  {true, 3, true},     {false, 0, false}};
  for (const Case& c : cases) {
    bool moving = c.moving;
    controller.SetBool("isRunning", c.moving);
    FollowRunning(c.speed, moving, &controller);
    EXPECT_EQ(moving, c.after) << c.speed;
    EXPECT_EQ(controller.GetBool("isRunning"), c.after) << c.speed;
  }
  // On his own: running while he walks to his target, standing once he is by it.
  EXPECT_TRUE(StepUntil([&] { return controller.GetBool("isRunning"); }, 2));
  EXPECT_TRUE(StepUntil([&] { return !controller.GetBool("isRunning"); }, 15));
}

}  // namespace
}  // namespace pt
