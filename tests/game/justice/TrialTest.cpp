/*
 * Tests the judge's trial from delivery to the last verdict, on a flat square with a judge from
 * the game's template and persons assembled by hand. Make builds and loads the scene, Arrest puts
 * persons in the officer's or a hireling's line, and Enter moves the carrier into the zone, which
 * hands the line to the queue and starts the trial. From there the tests step frames and watch
 * persons leave the queue holder, since leaving it marks a verdict. Expected times are counted
 * from the delivery: the first verdict after 2.5 s, one more every 2 s, and the end 1 s after the
 * last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/content/Content.h"
#include "engine/navigation/NavSurface.h"
#include "engine/physics/Collider.h"
#include "game/camera/Arrow.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/criminals/EmojiHandler.h"
#include "game/criminals/EnemyMovement.h"
#include "game/criminals/Patrol.h"
#include "game/criminals/Rope.h"
#include "game/events/PlayEvents.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/justice/LineupCriminals.h"
#include "game/money/Money.h"
#include "game/money/MoneyManager.h"
#include "game/publisher/PublisherServices.h"
#include "game/state/GameManager.h"
#include "tests/support/ContentWorld.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// Well outside the zone. Tests send the officer back here between deliveries, because standing in
// the zone does not count as entering it again.
constexpr Vec3 kAway{0, 1, -12};
constexpr Vec3 kZone{0, 1, 6.8f};  // the judge's zone, in front of him
constexpr Vec3 kHirelingAway{12, 1, -12};

// Tests name the fields they change, and designated initialisers must follow the declaration
// order, so moving a field here can break their calls.
struct Options {
  int places = 5;
  bool handcuffs = false;
  bool costumeChange = false;
  int criminals = 3;
  int innocents = 0;
};

// The game's judge template on a flat square, with the officer, a hireling, their lines, the
// queue places and the police van, and persons at a crime scene ready to be put in line.
class Trial : public testing::Test {
 protected:
  // Builds a person from bare objects rather than from the criminal template. The children's names
  // matter, since the tests look up Emoji and Rope by name, and an innocent differs by the
  // isCriminal flag and an added Patrol.
  static SceneObject& AddPerson(Scene& s, const std::string& name, Vec3 at, bool criminal,
                                const Template& rope) {
    SceneObject& p = s.CreateObject(name);
    p.SetPosition(at);
    SceneObject& model = s.CreateObject("Model", &p);
    s.CreateObject("Mesh", &model).AddComponent<MeshRenderer>();
    for (const char* child : {"Emoji", "Zbam", "Weight"}) s.CreateObject(child, &p);
    // Starts hidden, so that finding it active later proves the verdict showed it.
    p.FindChild("Emoji")->SetActive(false);
    p.AddComponent<NavAgent>();
    EmojiHandler& emoji = p.AddComponent<EmojiHandler>();
    emoji.isCriminal = criminal;
    emoji.emojiObject = Ref<SceneObject>(p.FindChild("Emoji"));
    p.AddComponent<EnemyMovement>();
    p.AddComponent<CriminalArrestHandler>();
    // Path code 1 goes with the route tagged Path1 that Make lays out.
    if (!criminal) p.AddComponent<Patrol>().pathCode = 1;
    s.Spawn(rope, &p);
    return p;
  }

  // May be called more than once in a test, each time loading a new scene, so references into the
  // previous scene must not be used afterwards.
  void Make(Options o) {
    Template judge = Find("judge"), rope = Find("rope"), cuff = Find("handcuff");
    Template stack = Find("handcuff_stack");
    // Everything is captured by value, so the factory does not depend on this function's local
    // variables.
    world.runtime.SetSceneFactory([=](Runtime& rt, int index) {
      auto scene = std::make_unique<Scene>(rt, index, "Test");
      Scene& s = *scene;
      SceneObject& ground = s.CreateObject("Ground");
      ground.AddComponent<NavSurface>().size = {60, 60};
      SceneObject& slab = s.CreateObject("Slab", &ground);
      slab.SetPosition({0, -0.5f, 0});
      slab.AddComponent<BoxCollider>().size = {60, 1, 60};
      GameManager& gm = s.CreateObject("Game").AddComponent<GameManager>();
      gm.hancuffOn = o.handcuffs;
      gm.isCostumeChange = o.costumeChange;
      gm.ropeClone = rope;
      gm.handcuffGameObject = cuff;
      s.CreateObject("Balance").AddComponent<MoneyManager>();
      s.CreateObject("Arrow").AddComponent<Arrow>();
      s.CreateObject("Line").SetTag("Criminals");
      s.CreateObject("HirelingLine").SetTag("Criminals (Hireling)");
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition(kAway);
      officer.AddComponent<BoxCollider>();
      s.Spawn(stack, &officer);
      SceneObject& hireling = s.CreateObject("Hireling");
      hireling.SetTag("Hireling");
      hireling.SetPosition(kHirelingAway);
      hireling.AddComponent<BoxCollider>();

      SceneObject& judges = s.CreateObject("Judges");
      s.Spawn(judge, {0, 0, 10}, Quat::Euler(0, 180, 0), &judges)->SetName("Judge 1");
      s.CreateObject("QueuedCriminals1", &judges);
      SceneObject& places = s.CreateObject("Places", &judges);
      places.SetTag("Queue1");
      for (int i = 0; i < o.places; ++i) {
        // The places stand in a row from x = -2 at one unit apart, between the zone at z = 6.8 and
        // the judge at z = 10. Their order is the queue order the tests index.
        s.CreateObject("Place", &places).SetPosition({-2.0f + float(i), 0, 8.2f});
      }
      s.CreateObject("PoliceVan").SetPosition({-10, 0, 8});

      SceneObject& route = s.CreateObject("Route");
      route.SetTag("Path1");
      for (Vec3 p : {Vec3{-15, 0, -15}, Vec3{-15, 0, -5}})
        s.CreateObject("Waypoint", &route).SetPosition(p);
      for (int i = 0; i < o.criminals; ++i) {
        AddPerson(s, "C" + std::to_string(i), {-8.0f + 2 * float(i), 0, -4}, true, rope);
      }
      for (int i = 0; i < o.innocents; ++i) {
        AddPerson(s, "I" + std::to_string(i), {8.0f + 2 * float(i), 0, -4}, false, rope);
      }
      return scene;
    });
    // A failed ASSERT returns from this helper alone; the calling test would carry on.
    ASSERT_TRUE(world.runtime.LoadSceneNow(1));
    // The van is built outside the judge's template, so it is linked by hand once both exist and
    // before the first step.
    Lineup().policeWanPosition = Ref<SceneObject>(S().Find("PoliceVan"));
    world.Step();
  }

  Template Find(const char* name) { return game.Get(name); }
  Scene& S() { return world.scene(); }
  SceneObject& Obj(const std::string& name) { return *S().Find(name, true); }
  LineupCriminals& Lineup() { return *S().FindFirst<LineupCriminals>(); }
  JudgeAnimatorController& Figure() { return *S().FindFirst<JudgeAnimatorController>(); }
  SceneObject& Line() { return *S().FindWithTag("Criminals"); }
  SceneObject& HirelingLine() { return *S().FindWithTag("Criminals (Hireling)"); }
  SceneObject& Holder() { return Obj("QueuedCriminals1"); }
  EnemyMovement& Movement(const std::string& name) {
    return *Obj(name).GetComponent<EnemyMovement>();
  }
  int Coins() {
    // Counts coins anywhere in the scene, whether still flying or already landed.
    std::vector<Money*> coins;
    S().FindAll(coins);
    return int(coins.size());
  }
  // Arrests them, in order, into the officer's line (or a hireling's).
  void Arrest(std::initializer_list<const char*> names, SceneObject* hireling = nullptr) {
    for (const char* n : names) {
      Obj(n).GetComponent<CriminalArrestHandler>()->SetIsArrested(true);
      Movement(n).FindTargetAndFollow(hireling);
    }
  }
  // Walks who into the zone: the trigger sees him at the next fixed step.
  void Enter(SceneObject& who) {
    // Teleporting counts as entering only when he was outside before. For a second delivery he
    // must first be moved away and a step taken.
    who.SetPosition(kZone);
    world.Step();
  }
  double Clock() { return S().Clock(); }

  test::ContentWorld game;
  // Refers into game, so it has to be declared after it.
  test::GameWorld& world = game.world;
};

TEST_F(Trial, TheCueShowsWhileTheOfficersLineHasSomeone) {
  Make({});
  SceneObject& cue = *Figure().goToLineAnimation;
  EXPECT_FALSE(cue.ActiveSelf());
  // Goes into the hireling's own line, leaving the officer's line, which drives the cue, empty.
  Arrest({"C0"}, &Obj("Hireling"));
  world.Step(2);
  EXPECT_FALSE(cue.ActiveSelf()) << "a hireling's catch shows no cue";
  Arrest({"C1"});
  world.Step();
  EXPECT_TRUE(cue.ActiveSelf());
  Enter(Obj("Officer"));
  world.Step();
  EXPECT_EQ(Line().ChildCount(), 0);
  EXPECT_FALSE(cue.ActiveSelf());
}

TEST_F(Trial, ThreeCriminalsAreTriedOneEveryTwoSeconds) {
  Make({});
  Arrest({"C0", "C1", "C2"});
  world.Step(30);
  EXPECT_EQ(Figure().AnimatorSpeed(), 0) << "frozen from creation";
  SceneObject& frame = *Lineup().grayPart;
  EXPECT_FALSE(frame.ActiveSelf());

  // Read before entering, so the measured times include the step in which the trigger fires.
  double start = Clock();
  Enter(Obj("Officer"));
  EXPECT_TRUE(Lineup().isTrialInProcess);
  EXPECT_TRUE(S().FindFirst<Arrow>()->tutorialCompleted);
  ASSERT_EQ(Holder().ChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Holder().Child(i)->Name(), "C" + std::to_string(i)) << "in line order";
    // Place i belongs to the person at index i of the holder, so the front of the line gets the
    // first place.
    EXPECT_EQ(Movement("C" + std::to_string(i)).Target(), Lineup().queue[i].Get());
    // With no stopping distance he walks right onto his place instead of halting short of it.
    EXPECT_EQ(Movement("C" + std::to_string(i)).navMeshAgent->params.stoppingDistance, 0);
  }

  // Verdicts: when each one leaves the queue holder. The figure plays only while the bar runs.
  std::vector<double> verdicts;
  std::vector<Ref<SceneObject>> tried;
  // Refs let the test ask after the loop whether the convicts are gone, when plain references
  // would dangle.
  for (const char* n : {"C0", "C1", "C2"}) tried.emplace_back(Obj(n));
  double trialEnd = 0;
  int coinsAtFirstVerdict = -1;
  // Ten seconds cover the last verdict at 6.5 s and the 3 s until that convict disappears, at 9.5
  // s.
  for (int frameNo = 0; frameNo < 60 * 10; ++frameNo) {
    int before = Holder().ChildCount();
    world.Step();
    double t = Clock() - start;
    // Looks just before the second verdict at 4.5 s, when the remaining two have had almost two
    // seconds to move up by one place.
    if (verdicts.size() == 1 && t > 4.4 && Holder().ChildCount() == 2) {
      for (int i = 0; i < 2; ++i) {
        EXPECT_LT(Distance(Holder().Child(i)->Position(), Lineup().queue[i]->Position()), 0.3f)
            << "the rest stepped forward to place " << i;
      }
    }
    // Comparing the child count before and after the step catches the exact frame of a verdict. By
    // the end of that frame the figure must be frozen and the bar hidden again.
    if (Holder().ChildCount() < before) {
      verdicts.push_back(t);
      EXPECT_EQ(Figure().AnimatorSpeed(), 0);
      EXPECT_FALSE(frame.ActiveSelf());
      if (coinsAtFirstVerdict < 0) coinsAtFirstVerdict = Coins();
    } else if (frame.ActiveSelf()) {
      EXPECT_EQ(Figure().AnimatorSpeed(), 1);
      EXPECT_GT(Lineup().loadingBar->fillAmount, 0);
    } else {
      EXPECT_EQ(Figure().AnimatorSpeed(), 0) << "at " << t;
    }
    if (!Lineup().isTrialInProcess && trialEnd == 0) trialEnd = t;
  }
  ASSERT_EQ(verdicts.size(), 3u);
  // The margin of 0.05 s is three frames at 60 a second.
  EXPECT_NEAR(verdicts[0], 2.5, 0.05);
  EXPECT_NEAR(verdicts[1], 4.5, 0.05);
  EXPECT_NEAR(verdicts[2], 6.5, 0.05);
  // One second after the last verdict: 2.5 + 2 * 2 + 1 = 7.5.
  EXPECT_NEAR(trialEnd, 7.5, 0.05);
  EXPECT_EQ(coinsAtFirstVerdict, 5) << "one coin per landing spot";
  // Each convict walked off to the van and was gone 3 s after his verdict.
  for (const Ref<SceneObject>& c : tried) EXPECT_FALSE(c);
}

TEST_F(Trial, AConvictWalksToTheVanInPrisonClothesAndGoesThreeSecondsLater) {
  Make({.criminals = 1});
  Arrest({"C0"});
  Ref<SceneObject> c0(Obj("C0"));
  Ref<SceneObject> rope(Obj("C0").FindChild("Rope"));
  ASSERT_TRUE(rope);
  Enter(Obj("Officer"));
  // Enter has already taken one step, so these 150 frames bring the clock just to the verdict,
  // while the convict still exists.
  world.Step(int(2.5f * 60));
  ASSERT_TRUE(c0);
  EXPECT_EQ(c0->Parent(), nullptr);
  EXPECT_EQ(c0->GetComponent<EnemyMovement>()->Target(), S().Find("PoliceVan"));
  EXPECT_TRUE(c0->FindChild("Emoji")->ActiveSelf());
  EXPECT_FALSE(rope) << "his rope goes with the verdict";
  EXPECT_EQ(c0->GetComponent<CriminalArrestHandler>()->criminalRenderer->material->name, "P");
  std::vector<Money*> coins;
  S().FindAll(coins);
  ASSERT_EQ(coins.size(), 5u);
  // Brackets the removal: 174 frames reach 2.9 s after the verdict, when he must still be there,
  // and 12 more reach 3.1 s, when he must be gone.
  world.Step(int(2.9f * 60));
  EXPECT_TRUE(c0);
  world.Step(12);
  EXPECT_FALSE(c0);
}

TEST_F(Trial, AConvictionThrowsOneCoinToEachSpotInOneFrame) {
  Make({});
  Judge& judge = *S().FindFirst<Judge>();
  ASSERT_EQ(judge.coinTargets.size(), 5u);
  // Called directly, without a delivery, so the throw is tested apart from the trial's timing.
  judge.Success();
  std::vector<Money*> coins;
  S().FindAll(coins);
  ASSERT_EQ(coins.size(), 5u);
  for (size_t i = 0; i < coins.size(); ++i) {
    EXPECT_EQ(coins[i]->Object().Parent(), nullptr);
    // Exactly 0 can be asked for because no step has run since the throw, so the coins have not
    // left their starting point.
    EXPECT_EQ(Distance(coins[i]->Object().Position(), judge.coinInitialPos->Position()), 0);
    EXPECT_EQ(coins[i]->Target(), judge.coinTargets[i].Get());
  }
  world.Step(40);
  for (size_t i = 0; i < coins.size(); ++i) {
    EXPECT_LT(Distance(coins[i]->Object().Position(), judge.coinTargets[i]->Position()), 0.05f);
  }
}

TEST_F(Trial, SevenToFivePlacesLeavesTheLastTwoFollowingTheOfficer) {
  Make({.criminals = 7});
  Arrest({"C0", "C1", "C2", "C3", "C4", "C5", "C6"});
  Enter(Obj("Officer"));
  ASSERT_EQ(Holder().ChildCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Holder().Child(i)->Name(), "C" + std::to_string(i));
  EXPECT_EQ(Lineup().initialChildCount, 5);
  ASSERT_EQ(Line().ChildCount(), 2);
  // The one ahead of C5 has gone to the queue, so C5 now heads the line and follows the officer
  // himself, with C6 still behind him.
  EXPECT_EQ(Movement("C5").Target(), &Obj("Officer"));
  EXPECT_EQ(Movement("C6").Target(), &Obj("C5"));
  // They are taken at the next delivery, once this trial is over.
  world.Step(60 * 12);
  EXPECT_FALSE(Lineup().isTrialInProcess);
  // The officer has stood in the zone throughout, so he has to leave it for a step before entering
  // can count again.
  Obj("Officer").SetPosition(kAway);
  world.Step();
  Enter(Obj("Officer"));
  EXPECT_EQ(Holder().ChildCount(), 2);
}

TEST_F(Trial, DeliveriesDuringATrialOrWithNobodyInLineAreIgnored) {
  PublisherSettings ads;
  // With both waiting times at zero, a missing advert must come from the judge not asking for one,
  // not from the publisher holding it back.
  ads.interstitialInterval = 0;  // every request would show one
  ads.firstSessionQuiet = 0;
  ads.interstitialSeconds = 0.1f;
  ads.autoClose = true;
  PublisherServices& publisher =
      world.runtime.Emplace<PublisherServices>(world.runtime, world.store, world.platform, ads);
  Make({.criminals = 4});
  SceneObject& officer = Obj("Officer");
  Enter(officer);
  EXPECT_FALSE(publisher.Card()) << "nobody in line: no advert, no trial";
  EXPECT_FALSE(Lineup().isTrialInProcess);
  officer.SetPosition(kAway);
  world.Step();

  Arrest({"C0", "C1"});
  Enter(officer);
  EXPECT_TRUE(publisher.Card()) << "the delivery asks for an advert";
  EXPECT_TRUE(Lineup().isTrialInProcess);
  // Half a second lets the 0.1 s advert close itself, so a card seen after the next entry could
  // come only from a new request. The trial of two, 5.5 s long, is still running.
  world.Step(30);
  EXPECT_FALSE(publisher.Card());
  officer.SetPosition(kAway);
  world.Step();
  Arrest({"C2", "C3"});
  Enter(officer);
  EXPECT_FALSE(publisher.Card()) << "no advert during a trial";
  EXPECT_EQ(Line().ChildCount(), 2);
  EXPECT_EQ(Holder().ChildCount(), 2);
  // Standing in the zone as the trial ends delivers nothing: only entering does.
  world.Step(60 * 6);
  EXPECT_FALSE(Lineup().isTrialInProcess);
  world.Step(10);
  EXPECT_EQ(Line().ChildCount(), 2);
}

TEST_F(Trial, AHirelingsFourToThreePlaces) {
  Make({.places = 3, .criminals = 4});
  SceneObject& hireling = Obj("Hireling");
  Arrest({"C0", "C1", "C2", "C3"}, &hireling);
  Enter(hireling);
  ASSERT_EQ(Holder().ChildCount(), 3);
  EXPECT_EQ(HirelingLine().ChildCount(), 0);
  ASSERT_EQ(Line().ChildCount(), 1) << "the fourth is moved to the officer's line";
  EXPECT_EQ(Line().Child(0)->Name(), "C3");
  EXPECT_EQ(Movement("C3").Target(), &Obj("Officer"));
  // A delivery by the hireling leaves the arrow's tutorial open; one by the officer completes it.
  EXPECT_FALSE(S().FindFirst<Arrow>()->tutorialCompleted);
}

// The record has each delivery with who made it and how many it took, then each verdict in the
// frame its person leaves the queue: a conviction with its five coins, or a release.
TEST_F(Trial, EachDeliveryAndVerdictIsRecordedOnceInItsFrame) {
  Make({.criminals = 1, .innocents = 1});
  // Taken after Make, so anything recorded during set-up is left out.
  long long cursor = PlayEvents::Of(world.runtime)->Next();
  SceneObject& hireling = Obj("Hireling");
  Arrest({"C0", "I0"}, &hireling);
  Enter(hireling);
  // Reading moves the cursor on; otherwise this delivery would turn up again in the later checks
  // that nothing was recorded.
  std::vector<PlayEvent> seen = world.Recorded(cursor);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, PlayEventKind::Delivery);
  // The count covers everyone taken, guilty or not.
  EXPECT_EQ(seen[0].value, 2);
  EXPECT_TRUE(seen[0].flag) << "by the hireling";
  using K = PlayEventKind;
  const std::vector<K> conviction = {K::Verdict,    K::CoinThrown, K::CoinThrown,
                                     K::CoinThrown, K::CoinThrown, K::CoinThrown};
  const std::vector<K> release = {K::Verdict, K::Release};
  // The pairs must stay in queue order, because waiting for the first person reads past the events
  // up to his verdict.
  for (const auto& [name, kinds] : {std::pair{"C0", conviction}, std::pair{"I0", release}}) {
    SCOPED_TRACE(name);
    SceneObject& person = Obj(name);
    // The limit of 600 frames keeps a trial that never reaches a verdict from hanging the test.
    for (int i = 0; i < 600 && person.Parent() == &Holder(); ++i) {
      world.Step();
      seen = world.Recorded(cursor);
      // In the frame he leaves, the events just read are kept in seen for the checks below; in
      // earlier frames there must be none.
      if (person.Parent() == &Holder()) {
        EXPECT_TRUE(seen.empty()) << "nothing before the verdict";
      }
    }
    ASSERT_NE(person.Parent(), &Holder());
    std::vector<K> got;
    for (const PlayEvent& e : seen) {
      got.push_back(e.kind);
      // The verdict and all that follows from it belong to the same frame, the one just stepped.
      EXPECT_EQ(e.frame, world.Frame());
    }
    EXPECT_EQ(got, kinds);
    EXPECT_EQ(seen[0].flag, kinds == conviction) << "guilty";
  }
}

TEST_F(Trial, AReleasedInnocentPatrolsAndCanBeArrestedAgainAfterEightSeconds) {
  Make({.criminals = 0, .innocents = 1});
  Arrest({"I0"});
  SceneObject& innocent = Obj("I0");
  CriminalArrestHandler& arrest = *innocent.GetComponent<CriminalArrestHandler>();
  // Held from before the trial, to tell the first rope from its replacement, which could otherwise
  // be mistaken for it.
  Ref<SceneObject> oldRope(innocent.FindChild("Rope"));
  Enter(Obj("Officer"));
  world.Step(int(2.5f * 60));
  ASSERT_EQ(innocent.Parent(), nullptr) << "tried";
  double released = Clock();
  EXPECT_EQ(Coins(), 0) << "a release throws nothing";
  EXPECT_FALSE(Movement("I0").IsFollowing());
  EXPECT_TRUE(innocent.GetComponent<Patrol>()->IsPatrolling());
  EXPECT_EQ(Movement("I0").navMeshAgent->params.speed, 2);
  EXPECT_TRUE(innocent.FindChild("Emoji")->ActiveSelf());
  // A fresh rope in place of the old one: his fourth child, above his head, not yet built.
  EXPECT_FALSE(oldRope);
  std::vector<Rope*> ropes;
  innocent.GetComponentsInChildren(ropes, true);
  ASSERT_EQ(ropes.size(), 1u);
  EXPECT_FALSE(ropes[0]->IsBuilt());
  SceneObject* rope = &ropes[0]->Object();
  // AddPerson gave him Model, Emoji, Zbam and Weight before the first rope, which put it at index
  // 4. The fresh one is expected at index 3.
  EXPECT_EQ(rope->SiblingIndex(), 3);
  EXPECT_EQ(Distance(rope->LocalPosition(), {0, 0.8f, 0}), 0);
  // Release does not clear the arrest at once. He stays marked as arrested for eight seconds while
  // he already patrols.
  EXPECT_TRUE(arrest.IsArrested());
  while (Clock() - released < 7.9) world.Step();
  EXPECT_TRUE(arrest.IsArrested());
  // The wait ended just past 7.9 s, and 12 frames add 0.2 s, so the change at 8 s lies between the
  // two checks.
  world.Step(12);
  EXPECT_FALSE(arrest.IsArrested());
  // Arrested and delivered again, he is tried again.
  Obj("Officer").SetPosition(kAway);
  world.Step();
  Arrest({"I0"});
  Enter(Obj("Officer"));
  EXPECT_EQ(innocent.Parent(), &Holder());
}

TEST_F(Trial, EveryVerdictGivesOneHandcuffBackInHandcuffMode) {
  for (bool mode : {true, false}) {
    SCOPED_TRACE(mode ? "handcuff mode" : "no handcuffs");
    Make({.handcuffs = mode, .criminals = 1, .innocents = 1});
    Arrest({"C0", "I0"});
    world.Step();
    // Read after the arrests and one step, since the static count is brought up to date by
    // stepping. The checks then compare against this value, not a fixed number.
    int start = HandcuffPositionHandler::handcuffCount;
    Enter(Obj("Officer"));
    // 2.6 s is just past the first verdict, and the 2 s added below go just past the second at 4.5
    // s, so each check sees one more verdict.
    world.Step(int(2.6f * 60));
    EXPECT_EQ(HandcuffPositionHandler::handcuffCount, start + (mode ? 1 : 0)) << "a conviction";
    world.Step(2 * 60);
    EXPECT_EQ(HandcuffPositionHandler::handcuffCount, start + (mode ? 2 : 0)) << "a release";
  }
}

TEST_F(Trial, AQueueEmptiedFromOutsideEndsTheTrialAndFreesTheJudge) {
  Make({.criminals = 3});
  Arrest({"C0", "C1"});
  Enter(Obj("Officer"));
  // Something else takes the queue away during the first deliberation.
  world.Step(60);
  // Taking the persons out directly bypasses the verdict, so when the deliberation ends the judge
  // finds an empty queue.
  for (const char* n : {"C0", "C1"}) Obj(n).SetParent(nullptr);
  // One second has passed already, and 1.6 s more go beyond the 2.5 s at which the first verdict
  // would fall.
  world.Step(int(1.6f * 60));
  // A single error shows that the trial stopped at the first empty turn and did not go on to a
  // second one.
  EXPECT_EQ(world.log.Count(LineupCriminals::kEmptyQueueError, LogLevel::Error), 1);
  EXPECT_FALSE(Lineup().isTrialInProcess);
  EXPECT_EQ(Coins(), 0);
  EXPECT_FALSE(Lineup().grayPart->ActiveSelf());
  // The next delivery is taken.
  Obj("Officer").SetPosition(kAway);
  world.Step();
  Arrest({"C2"});
  Enter(Obj("Officer"));
  EXPECT_EQ(Holder().ChildCount(), 1);
  EXPECT_TRUE(Lineup().isTrialInProcess);
}

}  // namespace
}  // namespace pt
