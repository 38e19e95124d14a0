/*
 * Checks how people are arrested: contact time from the officer and the hireling adds up on the
 * person until it reaches two seconds. The person then joins the line of whoever completed it,
 * while material, money, vibration and the event record depend on the kind of person and on the
 * arrester. Make sets the global game flags and builds the scene, Touch and Leave place an
 * arrester and step frames, and the tests then read the handler and the components around it.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationGraph.h"
#include "engine/navigation/NavSurface.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/criminals/Patrol.h"
#include "game/events/PlayEvents.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/haptics/Vibration.h"
#include "game/money/MoneyManager.h"
#include "game/state/GameManager.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// The officer and a hireling away from a person whose trigger they step into.
class Arrest : public testing::Test {
 protected:
  static constexpr Vec3 kAway{0, 1, -20};
  static constexpr Vec3 kHirelingAway{10, 1, -20};

  // The hit effect is the inactive child of Zbam; Make hands that parent to the handler after the
  // load. An arrest later moves the person from layer 2 to layer 0.
  static SceneObject& AddPerson(Scene& s, const std::string& name, Vec3 at, bool criminal) {
    SceneObject& p = s.CreateObject(name);
    p.SetPosition(at);
    p.SetLayer(2);
    SceneObject& model = s.CreateObject("Model", &p);
    s.CreateObject("Mesh", &model).AddComponent<MeshRenderer>();
    p.AddComponent<NavAgent>();
    p.AddComponent<EmojiHandler>().isCriminal = criminal;
    p.AddComponent<EnemyMovement>();
    CapsuleCollider& trigger = p.AddComponent<CapsuleCollider>();
    trigger.isTrigger = true;
    trigger.radius = 1.0f;
    p.AddComponent<CriminalArrestHandler>();
    SceneObject& zbam = s.CreateObject("Zbam", &p);
    s.CreateObject("Pow", &zbam).SetActive(false);
    return p;
  }

  // The two game flags are static and outlive a test, so each Make sets both, before the load. It
  // has to run first: the accessors below dereference what they look up.
  void Make(bool handcuffs, bool costume) {
    GameManager::isHandcuffsOn = handcuffs;
    GameManager::costumeChange = costume;
    world.runtime.GetResources().SetRoot(PT_SOURCE_DIR "/content");
    InstallRenderResources(world.runtime.GetResources());
    InstallAnimationResources(world.runtime.GetResources());
    world.Load([](Scene& s) {
      s.CreateObject("Ground").AddComponent<NavSurface>().size = {60, 60};
      // Empty objects: an arrest re-parents the person to the one that belongs to the arrester.
      s.CreateObject("Line").SetTag("Criminals");
      s.CreateObject("HirelingLine").SetTag("Criminals (Hireling)");
      s.CreateObject("Stack").AddComponent<HandcuffPositionHandler>();
      s.CreateObject("Balance").AddComponent<MoneyManager>();
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition(kAway);
      officer.AddComponent<CharacterMover>();
      SceneObject& hireling = s.CreateObject("Hireling");
      hireling.SetTag("Hireling");
      hireling.SetPosition(kHirelingAway);
      hireling.AddComponent<CapsuleCollider>();
      AddPerson(s, "Criminal", {0, 1, 0}, true);
      AddPerson(s, "Criminal2", {6, 1, 0}, true);
      SceneObject& innocent = AddPerson(s, "Innocent", {-6, 1, 0}, false);
      innocent.AddComponent<Patrol>();
    });
    for (const char* n : {"Criminal", "Criminal2", "Innocent"}) {
      CriminalArrestHandler& h = Handler(n);
      h.zbamParent = Ref<SceneObject>(h.Object().FindChild("Zbam"));
    }
    world.Step();
  }
  CriminalArrestHandler& Handler(const std::string& name) {
    return *world.scene().Find(name)->GetComponent<CriminalArrestHandler>();
  }
  SceneObject& Officer() { return *world.scene().Find("Officer"); }
  SceneObject& Hireling() { return *world.scene().Find("Hireling"); }
  // Seconds of contact, in 0.02 s frames (one fixed step each).
  void Touch(SceneObject& who, Vec3 at, float seconds) {
    // Rounds, as the float quotient can fall just under a whole number: 1.5 s gives 75 frames,
    // 0.42 s gives 21. The arrester stays where he is put, so a further Touch at the same place
    // prolongs the contact.
    who.SetPosition(at);
    world.Step(int(std::lround(seconds / 0.02f)), 0.02f);
  }
  void Leave(SceneObject& who, Vec3 away) {
    who.SetPosition(away);
    world.Step(5, 0.02f);
  }
  test::GameWorld world;
};

TEST_F(Arrest, ContactTimeGathersOverSeparateContacts) {
  Make(false, false);
  CriminalArrestHandler& h = Handler("Criminal");
  // 75 frames leave half a second to go; 21 more make 1.92 s, still short, and the last five pass
  // two seconds at 2.02. Leaving in between keeps the time gathered.
  Touch(Officer(), {0, 1, 1}, 1.5f);
  EXPECT_FALSE(h.IsArrested());
  Leave(Officer(), kAway);
  EXPECT_NEAR(h.currentTimer, 1.5f, 0.03f);
  Touch(Officer(), {0, 1, 1}, 0.42f);
  EXPECT_FALSE(h.IsArrested());
  Touch(Officer(), {0, 1, 1}, 0.1f);
  EXPECT_TRUE(h.IsArrested());
  EXPECT_EQ(h.currentTimer, 0);
  EXPECT_EQ(h.Object().Layer(), 0);
  EXPECT_EQ(h.Object().Parent(), world.scene().FindWithTag("Criminals"));
  EXPECT_EQ(world.platform.Count(PlatformChannel::DeviceVibration), 1);
  // A second contact with an arrested person does nothing.
  float before = h.currentTimer;
  Touch(Officer(), h.Object().Position(), 1);
  EXPECT_EQ(h.currentTimer, before);
}

TEST_F(Arrest, OfficerAndHirelingContactsAddUp) {
  Make(false, false);
  // Only placed here; the frames run in Touch, so both contacts begin together. 52 frames of 0.02
  // s count twice, 2.08 s in all, while either alone would reach 1.04.
  Officer().SetPosition({6, 1, 1});
  Touch(Hireling(), {6, 1, -1}, 1.04f);
  CriminalArrestHandler& h = Handler("Criminal2");
  EXPECT_TRUE(h.IsArrested());
  // Whoever completes it takes him; in the same step the officer's contact counts first.
  EXPECT_EQ(h.Object().Parent(), world.scene().FindWithTag("Criminals"));
}

TEST_F(Arrest, AHirelingsArrestSpendsNothingAndGivesNoVibration) {
  Make(true, false);
  // Handcuff mode is on with an empty stack, which keeps the officer from gathering time but does
  // not stop the hireling.
  Touch(Hireling(), {6, 1, 1}, 2.1f);
  CriminalArrestHandler& h = Handler("Criminal2");
  EXPECT_TRUE(h.IsArrested());
  EXPECT_EQ(h.Object().Parent(), world.scene().FindWithTag("Criminals (Hireling)"));
  EXPECT_EQ(world.platform.Count(PlatformChannel::DeviceVibration), 0);
}

TEST_F(Arrest, InHandcuffModeAnEmptyStackGathersNoTime) {
  Make(true, false);
  Touch(Officer(), {0, 1, 1}, 3);
  EXPECT_FALSE(Handler("Criminal").IsArrested());
  EXPECT_EQ(Handler("Criminal").currentTimer, 0);
  // The stack refreshes the count from its handcuffs each frame; here it stands still.
  world.scene().FindFirst<HandcuffPositionHandler>()->SetEnabled(false);
  // The count is static, so it is set without an instance. Since the first three seconds gathered
  // nothing, this contact must last the full two.
  HandcuffPositionHandler::handcuffCount = 1;
  Touch(Officer(), {0, 1, 1}, 2.1f);
  EXPECT_TRUE(Handler("Criminal").IsArrested());
}

struct KindCase {
  const char* person;
  bool costume;
  bool prison;  // wears "P" after the arrest
};

class ArrestKind : public Arrest, public testing::WithParamInterface<KindCase> {};

TEST_P(ArrestKind, TheKindOfPersonDecidesTheRest) {
  const KindCase& c = GetParam();
  Make(false, c.costume);
  CriminalArrestHandler& h = Handler(c.person);
  Touch(Officer(), h.Object().Position() + Vec3{0, 0, 1}, 2.1f);
  ASSERT_TRUE(h.IsArrested());
  const Material* p = LoadMaterial(world.runtime.GetResources(), "P");
  // Compares pointers, so it relies on the loader returning the same material object for the same
  // name.
  EXPECT_EQ(h.criminalRenderer->material == p, c.prison);
  // Converted to a string, since comparing two char pointers would compare addresses, not text.
  bool innocent = std::string(c.person) == "Innocent";
  if (innocent) {
    EXPECT_FALSE(h.Object().GetComponent<Patrol>()->IsPatrolling());
    EXPECT_EQ(h.movement->navMeshAgent->params.speed, 4);
    EXPECT_EQ(h.movement->navMeshAgent->params.stoppingDistance, 1);
  }
  // The conviction's costume change dresses a criminal too (the trial calls it only for them).
  h.ChangeCostume();
  // Holds in all three cases, also where the costume flag is off, so this call does not depend on
  // the flag.
  EXPECT_EQ(h.criminalRenderer->material, p);
}

// The innocent runs with the flag on, so it is his kind and not the flag that keeps him out of
// "P".
INSTANTIATE_TEST_SUITE_P(Persons, ArrestKind,
                         testing::Values(KindCase{"Criminal", true, true},
                                         KindCase{"Criminal", false, false},
                                         KindCase{"Innocent", true, false}));

TEST_F(Arrest, TheBonusCriminalPaysFiveHundredToTheOfficerOnly) {
  Make(false, false);
  CriminalArrestHandler& h = Handler("Criminal");
  h.movement->isBonusCriminal = true;
  SceneObject& sign = world.scene().CreateObject("BonusSign");
  h.objectsToDisable.push_back(Ref<SceneObject>(sign));
  MoneyManager& money = *world.scene().FindFirst<MoneyManager>();
  money.SetMoney(40);
  Touch(Officer(), {0, 1, 1}, 2.1f);
  EXPECT_EQ(money.Money(), 540);
  EXPECT_FALSE(sign.ActiveSelf());
  // A bonus criminal keeps his clothes at the conviction.
  h.ChangeCostume();
  EXPECT_NE(h.criminalRenderer->material, LoadMaterial(world.runtime.GetResources(), "P"));

  CriminalArrestHandler& h2 = Handler("Criminal2");
  h2.movement->isBonusCriminal = true;
  // Also a bonus criminal, but taken by the hireling, so the balance stays at the 40 + 500 from
  // before.
  Touch(Hireling(), {6, 1, 1}, 2.1f);
  EXPECT_TRUE(h2.IsArrested());
  EXPECT_EQ(money.Money(), 540);
}

// Each arrest is recorded once, in the frame it happens, with who made it; the bonus
// criminal's is also a catch, and his reward a change of the balance.
TEST_F(Arrest, EachArrestIsRecordedOnceInItsFrameWithWhoMadeIt) {
  Make(false, false);
  CriminalArrestHandler& bonus = Handler("Criminal");
  bonus.movement->isBonusCriminal = true;
  // Starts after what the load and the first frame recorded. Recorded moves the cursor on, so each
  // read gives only the events since the last one.
  long long cursor = PlayEvents::Of(world.runtime)->Next();
  struct Case {
    CriminalArrestHandler* person;
    SceneObject* arrester;
    Vec3 at;
    // In the order of recording: the reward comes before the arrest, and the catch after it.
    std::vector<PlayEventKind> kinds;
  } cases[] = {
      {&bonus,
       &Officer(),
       {0, 1, 1},
       {PlayEventKind::BalanceChanged, PlayEventKind::Arrest, PlayEventKind::BonusCaught}},
      {&Handler("Criminal2"), &Hireling(), {6, 1, 1}, {PlayEventKind::Arrest}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.person->Object().Name());
    bool byHireling = c.arrester == &Hireling();
    c.arrester->SetPosition(c.at);
    std::vector<PlayEvent> seen;
    // Reads the record after every frame, so an event's frame must equal the current one. The
    // arrest takes about 101 frames; the limit of 150 ends the loop if it does not come.
    for (int i = 0; i < 150 && !c.person->IsArrested(); ++i) {
      world.Step(1, 0.02f);
      seen = world.Recorded(cursor);
      if (!c.person->IsArrested()) {
        EXPECT_TRUE(seen.empty()) << "nothing before the arrest";
      }
    }
    ASSERT_TRUE(c.person->IsArrested());
    // Stops the test on a wrong count, since the loop below indexes both lists by the same k.
    ASSERT_EQ(seen.size(), c.kinds.size());
    for (size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k].kind, c.kinds[k]);
      EXPECT_EQ(seen[k].frame, world.Frame());
      if (seen[k].kind != PlayEventKind::BalanceChanged) {
        EXPECT_EQ(seen[k].flag, byHireling);
      }
    }
    // The balance starts at zero, so the new value and the change are both 500.
    if (!byHireling) {
      EXPECT_EQ(seen[0].value, 500);
      EXPECT_EQ(seen[0].change, 500);
    }
    // Staying in contact with him records nothing more.
    world.Step(60, 0.02f);
    EXPECT_TRUE(world.Recorded(cursor).empty());
    c.arrester->SetPosition(byHireling ? kHirelingAway : kAway);
  }
  const PlayEvents& record = *PlayEvents::Of(world.runtime);
  EXPECT_EQ(record.Total(PlayEventKind::Arrest), 2);
  EXPECT_EQ(record.Flagged(PlayEventKind::Arrest), 1);
  EXPECT_EQ(record.Total(PlayEventKind::BonusCaught), 1);
}

TEST_F(Arrest, MissingPiecesAreToleratedWithOneLine) {
  Make(false, false);
  CriminalArrestHandler& h = Handler("Criminal");
  h.emojiHandler = {};
  h.zbamParent = Ref<SceneObject>(world.scene().CreateObject("EmptyZbam"));
  // Cleared after the set-up, so the count below sees only the warning from the arrest.
  world.log.Clear();
  Touch(Officer(), {0, 1, 1}, 2.1f);
  EXPECT_TRUE(h.IsArrested());
  EXPECT_EQ(h.Object().Parent(), world.scene().FindWithTag("Criminals"));
  EXPECT_EQ(world.log.Count("emoji handler yok", LogLevel::Warning), 1);
}

TEST_F(Arrest, TheHitEffectShowsForHalfASecond) {
  Make(false, false);
  CriminalArrestHandler& h = Handler("Criminal");
  SceneObject* pow = h.zbamParent->Child(0);
  Touch(Officer(), {0, 1, 1}, 2.02f);  // a float sum of steps reaches 2 on the 101st
  ASSERT_TRUE(h.IsArrested());
  EXPECT_TRUE(pow->ActiveSelf());
  // The arrest fell on the last frame of the contact, so these 26 frames give 0.52 s, just past
  // the half second.
  world.Step(26, 0.02f);
  EXPECT_FALSE(pow->ActiveSelf());
}

}  // namespace
}  // namespace pt
