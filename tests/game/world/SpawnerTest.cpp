/*
 * Checks two respawners that replace a group of criminals and victims once it has been cleared.
 * Creation puts a clone of the template at the spawn point; when its child count has dropped to
 * the limit for its type, a wait of fifteen seconds starts and then a new clone replaces the old
 * one. A key can replace a cleared group sooner without ending that wait. The fixture builds the
 * scene for either respawner class, and tests clear a group by moving its criminals into the
 * officer's line. The expected times allow for the frames spent in the helpers.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "game/world/NewMapSpawner.h"
#include "game/world/Spawner.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// One respawner over groups made in code: a group's members are plain objects, its criminals
// named "C" and its victims "V"; an arrest moves a criminal into the officer's line.
class Respawner : public testing::Test {
 protected:
  static constexpr float kDt = 0.25f;
  static constexpr Vec3 kSpawnAt{5, 0, 7};
  static constexpr Vec3 kTemplateAngles{0, 45, 0};

  // victims and criminals of the group template; preset: a current group set in the scene.
  // fill sets the respawner's template, spawn point and current group fields.
  template <class T, class Fill>
  T& MakeWith(int type, int victims, int criminals, bool preset, Fill fill) {
    // Each call loads a fresh scene, so objects from an earlier Make, such as those in a loop,
    // must not be used afterwards.
    world.Load([=](Scene& s) {
      s.CreateObject("Line").SetTag("Criminals");
      SceneObject& models = s.CreateObject("Models");
      models.SetActive(false);
      SceneObject& group = s.CreateObject("Group", &models);
      group.SetEulerAngles(kTemplateAngles);
      for (int i = 0; i < criminals; ++i) s.CreateObject("C", &group);
      for (int i = 0; i < victims; ++i) s.CreateObject("V", &group);
      SceneObject& point = s.CreateObject("Spawn Point");
      point.SetPosition(kSpawnAt);
      point.SetEulerAngles({0, 30, 0});
      if (preset) s.CreateObject("Old Group");
      SceneObject& holder = s.CreateObject("Respawner");
      // Kept inactive while its fields are filled in, so that the component first wakes with the
      // type, key, template and spawn point all set.
      holder.SetActive(false);
      T& sp = holder.AddComponent<T>();
      sp.respawnerType = type;
      sp.respawnKey =
          InputAction("respawn", InputActionType::Button, {InputBinding::Control("<Keyboard>/t")});
      // Without a preset the lookup finds nothing and the current group starts as an empty
      // reference.
      fill(sp, Template{"group", &group}, Ref<SceneObject>(&point),
           Ref<SceneObject>(s.Find("Old Group")));
    });
    world.scene().Find("Respawner", true)->SetActive(true);
    world.Step(1, kDt);
    return *world.scene().FindFirst<T>();
  }
  Spawner& Make(int type, int victims, int criminals, bool preset = false) {
    // All four sets of fields get the same template, point and old group, so the type picks the
    // rule for refilling but the objects stay the same.
    return MakeWith<Spawner>(
        type, victims, criminals, preset,
        [](Spawner& sp, Template model, Ref<SceneObject> point, Ref<SceneObject> old) {
          sp.jewelStoreGuys = sp.street1Guys = sp.carTheftGuys = sp.bankHeisterGuys = model;
          sp.jeweleryStoreSpawnPointS = sp.street1SpawnPointS = sp.carTheftSpawnPointS =
              sp.bankHeistSpawnPointS = point;
          sp.currentJewelStore = sp.currentStreet1Guys = sp.currentCarTheft =
              sp.currentBankHeister = old;
        });
  }
  // The groups spawned so far that still exist.
  std::vector<SceneObject*> Groups() {
    std::vector<SceneObject*> out;
    // Looks at root objects only: the template has the same name but sits below Models, so it
    // isn't counted.
    for (SceneObject* r : world.scene().Roots())
      if (r->Name() == "Group") out.push_back(r);
    return out;
  }
  SceneObject& Line() { return *world.scene().FindWithTag("Criminals"); }
  // Takes the first criminal left in the group into the officer's line.
  void Arrest(SceneObject& group) {
    // Returns right after the first match, as reparenting changes the list being walked.
    for (int i = 0; i < group.ChildCount(); ++i)
      if (group.Child(i)->Name() == "C") return group.Child(i)->SetParent(&Line());
  }
  // Press and release take a frame each, so a call costs 0.5 s of any wait that is running.
  void PressKey() {
    input.Keyboard().KeyDown("t");
    world.Step(1, kDt);
    input.Keyboard().KeyUp("t");
    world.Step(1, kDt);
  }
  void Seconds(float s) { world.Step(int(std::lround(s / kDt)), kDt); }

  test::GameWorld world;
  // Declared after world because it is initialised from it; members are set up in declaration
  // order.
  InputSystem& input = world.runtime.Get<InputSystem>();
};

TEST_F(Respawner, TheBankHeistRefillsFifteenSecondsAfterItsThirdArrest) {
  // Four victims and three criminals: the group counts as cleared when the four victims are left.
  Spawner& sp = Make(3, 4, 3);
  ASSERT_EQ(Groups().size(), 1u);
  SceneObject* first = Groups()[0];
  EXPECT_EQ(first->Position(), kSpawnAt);
  EXPECT_EQ(sp.currentBankHeister.Get(), first);
  Arrest(*first);
  Arrest(*first);
  // Longer than the fifteen-second wait, so a wait wrongly started by the second arrest would
  // already have replaced the group.
  Seconds(20);
  EXPECT_FALSE(sp.RespawnInProgress());
  EXPECT_EQ(Groups(), std::vector<SceneObject*>{first});
  Arrest(*first);
  world.Step(1, kDt);
  EXPECT_TRUE(sp.RespawnInProgress());
  // With the step above this makes 14.75 s, still too early. The next 0.75 s bring it to 15.5 s.
  Seconds(14.5f);
  EXPECT_EQ(Groups(), std::vector<SceneObject*>{first});
  Seconds(0.75f);
  ASSERT_EQ(Groups().size(), 1u);
  SceneObject* second = Groups()[0];
  EXPECT_NE(second, first);
  // Four victims and three criminals again: the replacement is a full copy, not the old group
  // topped up.
  EXPECT_EQ(second->ChildCount(), 7);
  EXPECT_EQ(second->Position(), kSpawnAt);
  EXPECT_FALSE(sp.RespawnInProgress());
  // Whoever was arrested from the old group is still in the line.
  EXPECT_EQ(Line().ChildCount(), 3);
}

TEST_F(Respawner, TheCarTheftRefillsOnlyOnceItsGroupIsEmpty) {
  Make(2, 0, 2);
  SceneObject* first = Groups()[0];
  Arrest(*first);
  Seconds(20);
  EXPECT_EQ(Groups(), std::vector<SceneObject*>{first});
  Arrest(*first);
  Seconds(14.75f);
  EXPECT_EQ(Groups(), std::vector<SceneObject*>{first});
  // From 14.75 s to 15.25 s after the last arrest, which brackets the end of the wait.
  Seconds(0.5f);
  ASSERT_EQ(Groups().size(), 1u);
  EXPECT_NE(Groups()[0], first);
}

TEST_F(Respawner, TheGroupGoesWithTheCriminalsStillInItAndCreationSpawnsOne) {
  // A current group set in the scene is replaced at creation; with none, exactly one appears.
  for (bool preset : {true, false}) {
    SCOPED_TRACE(preset);
    Make(0, 1, 3, preset);
    EXPECT_EQ(world.scene().Find("Old Group"), nullptr);
    ASSERT_EQ(Groups().size(), 1u);
    SceneObject& group = *Groups()[0];
    Arrest(group);
    Arrest(group);
    Arrest(group);
    Seconds(15.25f);
    EXPECT_EQ(Groups().size(), 1u);
    EXPECT_EQ(Line().ChildCount(), 3);
  }
}

TEST_F(Respawner, TheKeyRefillsOnlyAClearedSceneEvenWhileTheSequenceWaits) {
  Spawner& sp = Make(1, 1, 2);
  SceneObject* first = Groups()[0];
  // Nobody has been arrested yet, so the key must leave the group alone.
  PressKey();
  EXPECT_EQ(Groups(), std::vector<SceneObject*>{first});
  Arrest(*first);
  Arrest(*first);
  Seconds(5);
  ASSERT_TRUE(sp.RespawnInProgress());
  PressKey();
  ASSERT_EQ(Groups().size(), 1u);
  SceneObject* second = Groups()[0];
  EXPECT_NE(second, first);
  EXPECT_TRUE(sp.RespawnInProgress());
  // The waiting sequence replaces the full group once more, without checking.
  Seconds(10);
  ASSERT_EQ(Groups().size(), 1u);
  EXPECT_NE(Groups()[0], second);
  EXPECT_EQ(Groups()[0]->ChildCount(), 3);
}

TEST_F(Respawner, ATypeOutsideTheTableDoesNothing) {
  // The first values below and above the valid types 0 to 3. The old group has to survive, so a
  // bad type must not even clear the current one.
  for (int type : {-1, 4}) {
    Spawner& sp = Make(type, 0, 0, true);
    Seconds(20);
    PressKey();
    EXPECT_TRUE(Groups().empty());
    EXPECT_NE(world.scene().Find("Old Group"), nullptr);
    EXPECT_FALSE(sp.RespawnInProgress());
  }
}

TEST_F(Respawner, MovingTheSpawnPointAfterCreationChangesNothing) {
  Make(2, 0, 1);
  // The position was taken at creation, so the refill below still appears at the old place.
  world.scene().Find("Spawn Point")->SetPosition({-20, 0, -20});
  Arrest(*Groups()[0]);
  Seconds(15.5f);
  ASSERT_EQ(Groups().size(), 1u);
  EXPECT_EQ(Groups()[0]->Position(), kSpawnAt);
}

TEST_F(Respawner, DisabledWhileWaitingItWatchesAgainWhenEnabled) {
  Spawner& sp = Make(2, 0, 1);
  Arrest(*Groups()[0]);
  Seconds(5);
  ASSERT_TRUE(sp.RespawnInProgress());
  // Disabling drops the wait that had run for 5 s. The group is still empty when the object comes
  // back, so a full new wait begins, and 15.5 s are enough for it.
  sp.Object().SetActive(false);
  Seconds(1);
  sp.Object().SetActive(true);
  Seconds(15.5f);
  ASSERT_EQ(Groups().size(), 1u);
  // The old group was empty after the arrest, so the one child shows that this is a new copy.
  EXPECT_EQ(Groups()[0]->ChildCount(), 1);
}

// The second map's respawner: every scene's fields point at the same template and spawn point.
class LandRespawner : public Respawner {
 protected:
  // victimCount is the limit given to the respawner, while victims is how many the template really
  // holds. They are separate so that a test can let them disagree.
  NewMapSpawner& MakeLand(int type, int victimCount, int victims, int criminals,
                          bool preset = false) {
    return MakeWith<NewMapSpawner>(type, victims, criminals, preset,
                                   [victimCount](NewMapSpawner& sp, Template model,
                                                 Ref<SceneObject> point, Ref<SceneObject> old) {
                                     sp.victimCount = victimCount;
                                     sp.jewelStoreGuys = sp.land1Guys = sp.land2Guys =
                                         sp.land3Guys = sp.land4Guys = sp.land5Guys = model;
                                     sp.jeweleryStoreSpawnPointS = sp.land1SpawnPointS =
                                         sp.land2SpawnPointS = sp.land3SpawnPointS =
                                             sp.land4SpawnPointS = sp.land5SpawnPointS = point;
                                     sp.currentJewelStore = sp.currentLand1 = sp.currentLand2 =
                                         sp.currentLand3 = sp.currentLand4 = sp.currentLand5 = old;
                                   });
  }
  static void ExpectFacing(const SceneObject& group, Vec3 angles) {
    // Angles are read back from the stored rotation, hence the tolerance.
    Vec3 e = group.EulerAngles();
    EXPECT_NEAR(e.x, angles.x, 1e-3f);
    EXPECT_NEAR(e.y, angles.y, 1e-3f);
    EXPECT_NEAR(e.z, angles.z, 1e-3f);
  }
};

TEST_F(LandRespawner, LandThreeFacesMinusNinetyFromItsFirstCopyTheOthersNoRotation) {
  // The template faces 45 and the spawn point 30: neither counts.
  for (int type : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(type);
    MakeLand(type, 1, 1, 1);
    ASSERT_EQ(Groups().size(), 1u);
    SceneObject* first = Groups()[0];
    // Minus ninety degrees reads back as 270.
    Vec3 facing = type == 3 ? Vec3{0, 270, 0} : Vec3{0, 0, 0};
    ExpectFacing(*first, facing);
    EXPECT_EQ(first->Position(), kSpawnAt);
    Arrest(*first);
    Seconds(15.5f);
    ASSERT_EQ(Groups().size(), 1u);
    ASSERT_NE(Groups()[0], first);
    ExpectFacing(*Groups()[0], facing);
  }
}

TEST_F(LandRespawner, ALandRefillsAtItsVictimCount) {
  struct Case {
    // The types are lands 1, 4, 2 and 5. For the last, with one victim and three criminals, two
    // arrests leave 2 children, above its limit of 1, and the third brings it down to 1.
    int type, victimCount, victims, criminals;
  };
  // With victimCount 0 a land waits for an empty group.
  for (Case c : {Case{1, 0, 0, 2}, Case{4, 0, 0, 1}, Case{2, 2, 2, 2}, Case{5, 1, 1, 3}}) {
    SCOPED_TRACE(c.type);
    NewMapSpawner& sp = MakeLand(c.type, c.victimCount, c.victims, c.criminals);
    SceneObject* first = Groups()[0];
    // Starts at 1 so that one criminal stays behind; with a single criminal nobody is arrested
    // here.
    for (int i = 1; i < c.criminals; ++i) Arrest(*first);
    Seconds(20);
    EXPECT_EQ(Groups(), std::vector<SceneObject*>{first});
    PressKey();
    EXPECT_EQ(Groups(), std::vector<SceneObject*>{first}) << "the key waits too";
    Arrest(*first);
    world.Step(1, kDt);
    EXPECT_TRUE(sp.RespawnInProgress());
    Seconds(15.25f);
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_NE(Groups()[0], first);
    EXPECT_EQ(Groups()[0]->ChildCount(), c.victims + c.criminals);
  }
}

TEST_F(LandRespawner, TheJewelStoreRefillsAtOneVictimWhileItsKeyWaitsForVictimCount) {
  // The limit is 0 but the group holds one victim, so the store's fixed limit of one and the key's
  // limit give different results.
  NewMapSpawner& sp = MakeLand(0, 0, 1, 2);
  SceneObject* first = Groups()[0];
  Arrest(*first);
  Arrest(*first);
  // Only the victim is left: the key (victimCount 0) does nothing, the check starts the wait.
  PressKey();
  EXPECT_EQ(Groups(), std::vector<SceneObject*>{first});
  EXPECT_TRUE(sp.RespawnInProgress());
  // The key press took 0.5 s, so this passes fifteen seconds since the wait began.
  Seconds(15);
  ASSERT_EQ(Groups().size(), 1u);
  SceneObject* second = Groups()[0];
  EXPECT_NE(second, first);
  // A group emptied altogether answers the key at once.
  Arrest(*second);
  Arrest(*second);
  // Moving the victim out to the scene root leaves no children, which meets the key's limit of 0.
  // It is named "V", so Groups() does not count it.
  second->Child(0)->SetParent(nullptr);
  PressKey();
  ASSERT_EQ(Groups().size(), 1u);
  EXPECT_NE(Groups()[0], second);
}

TEST_F(LandRespawner, ATypeOutsideTheTableDoesNothingAndCreationSpawnsExactlyOne) {
  // Just outside the valid types 0 to 5.
  for (int type : {-1, 6}) {
    NewMapSpawner& sp = MakeLand(type, 0, 0, 0, true);
    Seconds(20);
    PressKey();
    EXPECT_TRUE(Groups().empty());
    EXPECT_NE(world.scene().Find("Old Group"), nullptr);
    EXPECT_FALSE(sp.RespawnInProgress());
  }
  for (bool preset : {true, false}) {
    // A current group from the scene must be replaced and not joined by the new one, so both
    // passes end with a single group.
    MakeLand(2, 1, 1, 2, preset);
    EXPECT_EQ(world.scene().Find("Old Group"), nullptr);
    EXPECT_EQ(Groups().size(), 1u);
  }
}

}  // namespace
}  // namespace pt
