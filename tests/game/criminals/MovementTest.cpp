/*
 * Checks how persons move once they are arrested, released to a route or left waiting, together
 * with the verdict emoji and the bonus criminal's return. The Persons fixture builds one small
 * scene and runs a frame; its tests then call component methods directly, step the world and read
 * targets, parents and positions back. Objects are reached by name or tag, so the strings in SetUp
 * and in the tests have to agree. The last two tests build smaller worlds of their own, because
 * they need a scene without the fixture's lines and persons.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationGraph.h"
#include "engine/audio/AudioOutput.h"
#include "engine/navigation/NavSurface.h"
#include "game/criminals/BonusCriminalPatrol.h"
#include "game/criminals/BonusCriminalSpawner.h"
#include "game/criminals/EmojiHandler.h"
#include "game/criminals/EnemyAnimatorHandler.h"
#include "game/criminals/EnemyMovement.h"
#include "game/criminals/Patrol.h"
#include "game/setup/GameSounds.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// A flat 40 x 40 square with the officer, both lines and a few persons.
class Persons : public testing::Test {
 protected:
  // The model is created before any other child, and tests rely on that: they reach the animator
  // through Child(0). The criminal flag is what separates the two kinds here; both get the same
  // graph and components.
  static SceneObject& AddPerson(Scene& s, const std::string& name, Vec3 at, bool criminal) {
    SceneObject& p = s.CreateObject(name);
    p.SetPosition(at);
    AnimationController& anim = s.CreateObject("Model", &p).AddComponent<AnimationController>();
    anim.SetGraph(s.GetRuntime().GetResources().Get<AnimationGraph>("animation", "innocent"));
    p.AddComponent<NavAgent>();
    p.AddComponent<EmojiHandler>().isCriminal = criminal;
    p.AddComponent<EnemyMovement>();
    p.AddComponent<EnemyAnimatorHandler>();
    return p;
  }
  void SetUp() override {
    // The persons' models run the game's own animation graphs.
    world.runtime.GetResources().SetRoot(PT_SOURCE_DIR "/content");
    // The root and the animation resources come before the load, since AddPerson fetches the
    // "innocent" graph while the scene is being built.
    InstallAnimationResources(world.runtime.GetResources());
    world.Load([](Scene& s) {
      s.CreateObject("Ground").AddComponent<NavSurface>().size = {40, 40};
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition({0, 0, -10});
      s.CreateObject("Line").SetTag("Criminals");
      s.CreateObject("HirelingLine").SetTag("Criminals (Hireling)");
      SceneObject& hireling = s.CreateObject("Hireling");
      hireling.SetPosition({10, 0, -10});
      // The criminals stand in a row at x = 0, 2, 4, 6 and 8, all at z = 5, which puts C0 15 units
      // from the officer at z = -10.
      for (int i = 0; i < 5; ++i) AddPerson(s, "C" + std::to_string(i), {float(i * 2), 0, 5}, true);
      SceneObject& route = s.CreateObject("Route");
      route.SetTag("Path1");
      // Creation order is the walking order: the route test expects indices 0, 1, 2, 3 and then 0
      // again. The corners are 16 units apart.
      for (Vec3 p : {Vec3{-8, 0, -8}, Vec3{-8, 0, 8}, Vec3{8, 0, 8}, Vec3{8, 0, -8}}) {
        s.CreateObject("Waypoint", &route).SetPosition(p);
      }
      SceneObject& innocent = AddPerson(s, "Innocent", {0, 0, -8}, false);
      // Code 1 goes with the tag Path1 given to the route above.
      innocent.AddComponent<Patrol>().pathCode = 1;
    });
    // One frame runs before each test body, so that agents, patrol points and animators are set up
    // when the tests read them.
    world.Step();
  }
  // The name must belong to someone made by AddPerson, as both lookups are dereferenced.
  EnemyMovement& Person(const std::string& name) {
    return *world.scene().Find(name)->GetComponent<EnemyMovement>();
  }
  // The officer's line. Arrested persons become its children, and their sibling order decides who
  // follows whom.
  SceneObject& Line() { return *world.scene().FindWithTag("Criminals"); }
  test::GameWorld world;
};

// A null hireling means the officer's own line. The first child targets the officer and each later
// one the sibling just ahead.
TEST_F(Persons, ArrestedPersonsFollowTheOneInFront) {
  EXPECT_FALSE(Person("C0").navMeshAgent->Enabled());  // waiting criminals stand still
  for (const char* n : {"C0", "C1", "C2"}) Person(n).FindTargetAndFollow(nullptr);
  EXPECT_EQ(Line().ChildCount(), 3);
  EXPECT_EQ(Person("C0").Target(), world.scene().Find("Officer"));
  EXPECT_EQ(Person("C1").Target(), &Person("C0").Object());
  EXPECT_EQ(Person("C2").Target(), &Person("C1").Object());
  EXPECT_TRUE(Person("C0").navMeshAgent->Enabled());
  EXPECT_EQ(Person("C0").navMeshAgent->params.stoppingDistance, 1);
  EXPECT_FALSE(Person("C0").IsDefault());
  // Again on someone already in line: his place stays.
  Person("C1").FindTargetAndFollow(nullptr);
  EXPECT_EQ(Person("C1").Object().SiblingIndex(), 1);
  // C0 has to cover most of 15 units in these 400 frames. He stops about 1 short of his target, so
  // the bound of 1.6 leaves 0.6 of slack.
  world.Step(400);
  EXPECT_LT(Distance(Person("C0").Object().Position(), Vec3{0, 0, -10}), 1.6f);
  EXPECT_LT(Distance(Person("C1").Object().Position(), Person("C0").Object().Position()), 1.6f);
}

TEST_F(Persons, RefreshReTargetsWhoeverIsStillInLine) {
  for (int i = 0; i < 5; ++i) Person("C" + std::to_string(i)).FindTargetAndFollow(nullptr);
  SceneObject& queue = world.scene().CreateObject("Queue");
  // Changing the parent takes C0 and C1 out of the line, which makes C2 its first child and so the
  // one who must turn to the officer.
  Person("C0").Object().SetParent(&queue);
  Person("C1").Object().SetParent(&queue);
  // The refresh is called on the two queued persons as well, to show that it does not pull them
  // back into the line.
  for (int i = 0; i < 5; ++i) Person("C" + std::to_string(i)).RefreshNavMeshAgent();
  EXPECT_EQ(Person("C2").Target(), world.scene().Find("Officer"));
  EXPECT_EQ(Person("C3").Target(), &Person("C2").Object());
  EXPECT_EQ(Person("C4").Target(), &Person("C3").Object());
  // The queued ones are untouched, and so is someone never arrested.
  EXPECT_EQ(Person("C0").Object().Parent(), &queue);
  Person("Innocent").RefreshNavMeshAgent();
  EXPECT_EQ(Person("Innocent").Object().Parent(), nullptr);
}

TEST_F(Persons, AHirelingsArrestJoinsTheHirelingsLine) {
  SceneObject* hireling = world.scene().Find("Hireling");
  // Passing the hireling selects the other line. It is empty, so C3 is at its front and follows
  // the hireling himself.
  Person("C3").FindTargetAndFollow(hireling);
  EXPECT_EQ(Person("C3").Object().Parent(), world.scene().FindWithTag("Criminals (Hireling)"));
  EXPECT_EQ(Person("C3").Target(), hireling);
}

TEST_F(Persons, InnocentsWalkTheirRouteInOrderAndRun) {
  Patrol& patrol = *world.scene().Find("Innocent")->GetComponent<Patrol>();
  ASSERT_EQ(patrol.points.size(), 4u);
  EXPECT_EQ(patrol.agent->params.speed, 2);
  std::vector<int> visited;
  // The bound is 40 seconds at 60 frames a second. At speed 2 the first leg of 8 units takes about
  // 4 seconds and each side of 16 about 8, so the sixth entry is due near 4 + 4 x 8 = 36 seconds.
  for (int frame = 0; frame < 60 * 40 && visited.size() < 6; ++frame) {
    // A goal is noted only when it differs from the last one, so the many frames of one leg give a
    // single entry.
    if (visited.empty() || visited.back() != patrol.destPoint) visited.push_back(patrol.destPoint);
    world.Step();
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  // "isRunning" changes only when the speed crosses 0.1.
  auto* anim = world.scene().Find("Innocent")->Child(0)->GetComponent<AnimationController>();
  // Patrolling goes off before the path is dropped, leaving the agent nothing to walk to; its
  // speed then has 60 frames to fall below the threshold.
  patrol.SetIsPatrolling(false);
  patrol.agent->ResetPath();
  world.Step(60);
  EXPECT_FALSE(anim->GetBool("isRunning"));
  patrol.SetIsPatrolling(true);
  world.Step(30);
  EXPECT_TRUE(anim->GetBool("isRunning"));
  // A waiting criminal's animation is never touched before his arrest.
  auto* waiting = world.scene().Find("C4")->Child(0)->GetComponent<AnimationController>();
  EXPECT_FALSE(waiting->GetBool("isRunning"));
}

TEST_F(Persons, AnyStartingWaypointIndexIsWrappedOntoTheRoute) {
  Patrol& patrol = *world.scene().Find("Innocent")->GetComponent<Patrol>();
  // With four waypoints the result is the non-negative remainder: -1 gives 3, -6 gives -6 + 8 = 2,
  // and 5 gives 1. The two extremes guard against overflow: INT32_MIN is a multiple of 4 and gives
  // 0, INT32_MAX gives 3.
  struct Case {
    int destPoint, expected;
  } cases[] = {{-1, 3}, {-6, 2}, {5, 1}, {INT32_MIN, 0}, {INT32_MAX, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destPoint);
    // Far from every waypoint, so the step does not move on to the next one.
    world.scene().Find("Innocent")->SetPosition({0, 0, 0});
    patrol.destPoint = c.destPoint;
    world.Step();
    EXPECT_EQ(patrol.destPoint, c.expected);
  }
}

TEST_F(Persons, ARouteWithoutWaypointsLogsEveryFrame) {
  SceneObject& lost = world.scene().CreateObject("Lost");
  // Inactive while it is put together, so the path code is already 9 when the patrol comes to
  // life.
  lost.SetActive(false);
  lost.AddComponent<NavAgent>();
  lost.AddComponent<Patrol>().pathCode = 9;
  lost.SetActive(true);
  // Cleared after activation, so that the count covers just the three frames below, one message
  // for each.
  world.log.Clear();
  world.Step(3);
  EXPECT_EQ(world.log.Count("yol yok"), 3);
}

TEST_F(Persons, TheVerdictEmojiOfAnInnocentClosesAfterThreeSeconds) {
  const AudioOutput& output = world.runtime.Get<AudioOutput>();
  std::shared_ptr<const AudioClip> angry = GameSound("Angry");
  for (const char* name : {"Innocent", "C0"}) {
    SceneObject& person = *world.scene().Find(name);
    SceneObject& emoji = world.scene().CreateObject("Emoji", &person);
    emoji.SetActive(false);
    EmojiHandler& h = *person.GetComponent<EmojiHandler>();
    h.emojiObject = Ref<SceneObject>(emoji);
    person.AddComponent<AudioSource>();
    h.audioSouce = Ref<AudioSource>(person.GetComponent<AudioSource>());
    // The handler is given a plain pointer; the shared pointer above holds the clip for the whole
    // test.
    h.angrySound = angry.get();
    h.DoEmoji();
    EXPECT_TRUE(emoji.ActiveSelf());
  }
  EXPECT_EQ(output.CountPlayed("Angry"), 1);  // the innocent's only
  // Three seconds are 180 frames. After 179 the emoji must still show, and after 181 it must be
  // gone, while the criminal's stays open.
  world.Step(179);
  EXPECT_TRUE(world.scene().Find("Innocent")->FindChild("Emoji")->ActiveSelf());
  world.Step(2);
  EXPECT_FALSE(world.scene().Find("Innocent")->FindChild("Emoji")->ActiveSelf());
  EXPECT_TRUE(world.scene().Find("C0")->FindChild("Emoji")->ActiveSelf());
}

TEST(BonusSpawner, ComesBackThirtySecondsAfterTheLoss) {
  test::GameWorld world;
  world.Load([](Scene& s) {
    SceneObject& spawner = s.CreateObject("Spawner");
    spawner.AddComponent<BonusCriminalSpawner>();
    SceneObject& bonus = s.CreateObject("Bonus");
    bonus.AddComponent<BonusCriminalPatrol>();
  });
  Template model{"bonus", world.scene().Find("Bonus")};
  world.scene().FindFirst<BonusCriminalSpawner>()->bonusCriminal = model;
  world.Step();
  BonusCriminalSpawner& sp = *world.scene().FindFirst<BonusCriminalSpawner>();
  EXPECT_TRUE(sp.hasSpawned);
  world.scene().Find("Bonus")->SetActive(false);  // lost: the patrol is disabled
  // No frame runs in between: disabling the patrol clears the flag at once.
  EXPECT_FALSE(sp.hasSpawned);
  // 116 steps of a quarter second make 29 seconds, and the four below complete the 30. A quarter
  // is exact in binary, so the sum gathers no rounding error.
  world.Step(29 * 4, 0.25f);
  EXPECT_FALSE(sp.hasSpawned);
  world.Step(4, 0.25f);
  EXPECT_TRUE(sp.hasSpawned);
  EXPECT_EQ(sp.counter, 30);
}

}  // namespace
}  // namespace pt

namespace pt {
namespace {

// The scene has no object tagged as a line. The arrest must then warn once and still fall back to
// the officer as target.
TEST(MissingLine, IsOneLogLineAndTheArrestedStillFollows) {
  test::GameWorld world;
  world.Load([](Scene& s) {
    s.CreateObject("Officer").SetTag("Player");
    SceneObject& p = s.CreateObject("Person");
    p.AddComponent<NavAgent>();
    p.AddComponent<EmojiHandler>();
    p.AddComponent<EnemyMovement>();
  });
  EnemyMovement& m = *world.scene().FindFirst<EnemyMovement>();
  // Drops whatever the load logged, so the warning counted below comes from the arrest.
  world.log.Clear();
  m.FindTargetAndFollow(nullptr);
  EXPECT_EQ(world.log.CountLevel(LogLevel::Warning), 1);
  EXPECT_EQ(m.Target(), world.scene().Find("Officer"));
}

}  // namespace
}  // namespace pt
