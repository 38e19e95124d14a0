// The runtime rows of the engine contract: load and spawn, activation, start, order, destroy,
// parenting, scene loads.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/Probe.h"
#include "tests/support/World.h"

namespace pt::test {
namespace {

using Events = std::vector<std::string>;

class Lifecycle : public testing::Test {
 protected:
  // The probes write to one journal shared by all tests in the process, so it has to be emptied
  // before each test.
  void SetUp() override { Probe::Reset(); }
  World world;
};

TEST_F(Lifecycle, LoadBuildsEverythingThenCreatesParentsBeforeChildren) {
  SceneObject* seenChild = nullptr;
  world.Load([&](Scene& s) {
    Probe& a = AddProbe(s, "A");
    Probe& b = AddProbe(s, "B", &a.Object());
    AddProbe(s, "C", &b.Object());
    AddProbe(s, "D");
    // The whole hierarchy exists before any creation runs, later roots included.
    a.actions[Hook::Create] = [&](Probe& p) { seenChild = p.GetScene()->Find("D"); };
  });
  EXPECT_NE(seenChild, nullptr);
  // The walk goes depth first, and each object is both created and enabled before the next one is
  // touched. Nothing starts here; that waits for the first step.
  EXPECT_EQ(Probe::Journal(), (Events{"A:Create", "A:Enable", "B:Create", "B:Enable", "C:Create",
                                      "C:Enable", "D:Create", "D:Enable"}));
  world.Step();
  // The number after the @ is the frame in which the event happened, so this probe started and
  // ticked in the first frame.
  EXPECT_EQ(Probe::EventsOf("C"), (Events{"Create", "Enable", "Start@1", "Tick@1", "LateTick"}));
}

TEST_F(Lifecycle, CreationRechecksActiveAtEachObject) {
  world.Load([&](Scene& s) {
    Probe& a = AddProbe(s, "A");
    Probe& b = AddProbe(s, "B", &a.Object());
    // B is still active when the load begins and is switched off by its parent's creation. The
    // walk has to look again when it reaches B, or B would be created while inactive.
    a.actions[Hook::Create] = [&b](Probe&) { b.Object().SetActive(false); };
  });
  EXPECT_TRUE(Probe::EventsOf("B").empty());
  world.Step();
  // B is inactive, so the search finds it only with the second argument set to true.
  Probe* b = world.scene().Find("B", true)->GetComponent<Probe>();
  EXPECT_FALSE(b->IsCreated());
  // Activation creates and enables the subtree inside the call.
  b->Object().SetActive(true);
  EXPECT_EQ(Probe::EventsOf("B"), (Events{"Create", "Enable"}));
  b->Object().SetActive(false);
  b->Object().SetActive(true);
  // Creation happens once in an object's life. Switching it off and on again adds only a disable
  // and an enable.
  EXPECT_EQ(Probe::EventsOf("B"), (Events{"Create", "Enable", "Disable", "Enable"}));
}

TEST_F(Lifecycle, InactiveObjectsAreFoundOnlyWhenAsked) {
  world.Load([&](Scene& s) {
    SceneObject& a = s.CreateObject("A");
    a.SetTag("Queue");
    // B is never switched off itself; its inactive parent is enough to hide it from searches by
    // name and by tag.
    s.CreateObject("B", &a).SetTag("Queue");
    a.SetActive(false);
  });
  Scene& s = world.scene();
  EXPECT_EQ(s.Find("B"), nullptr);
  EXPECT_NE(s.Find("B", true), nullptr);
  EXPECT_EQ(s.FindWithTag("Queue"), nullptr);
  EXPECT_EQ(s.FindFirst<Probe>(), nullptr);
  // Looking down the tree directly still counts the child, inactive or not.
  EXPECT_EQ(s.Find("A", true)->ChildCount(), 1);
}

// When does a component that becomes enabled inside each kind of callback start and tick?
TEST_F(Lifecycle, EnabledDuringAPassNeitherStartsNorTicksInThatPass) {
  struct Case {
    Hook inside;
    int enablingFrame;
    Events expected;
  } cases[] = {
      // Enabled while the first frame's starts run: the second start pass picks it up.
      {Hook::Start, 1, {"Enable", "Start@1", "Tick@1", "LateTick"}},
      // Late ticks, like ticks, wait for the start.
      {Hook::Tick, 1, {"Enable"}},
      {Hook::LateTick, 1, {"Enable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(HookName(c.inside));
    Probe::Reset();
    // A fresh world for each case makes the frame count begin again, so the host's action fires in
    // frame 1 every time.
    World w;
    w.Load([&](Scene& s) {
      // The host comes first in the hierarchy, so the late probe's turn in the same pass is still
      // ahead when it gets enabled. That is what makes the case telling: the pass must skip it
      // even though it has not reached it yet.
      Probe& host = AddProbe(s, "host");
      Probe& late = AddProbe(s, "late");
      // Disabled before the load runs, so the late probe gets its creation there but no enable.
      late.SetEnabled(false);
      host.actions[c.inside] = [&late](Probe& p) {
        if (p.GetTime().frameCount == 1) late.SetEnabled(true);
      };
    });
    w.Step(1);
    Events got = Probe::EventsOf("late");
    got.erase(got.begin(), got.begin() + 1);  // its creation at load
    EXPECT_EQ(got, c.expected);
    w.Step(1);
    got = Probe::EventsOf("late");
    // By the second frame the probe ticks in every case, so the wait is never longer than one
    // frame.
    EXPECT_NE(std::find(got.begin(), got.end(), "Tick@2"), got.end());
  }
}

TEST_F(Lifecycle, SpawnedDuringTickStartsAndTicksNextFrame) {
  SceneObject* original = nullptr;
  world.Load([&](Scene& s) {
    Probe& host = AddProbe(s, "host");
    original = &s.CreateObject("model");
    // The model stays inactive and is therefore never created. Its probe shares the label copy, so
    // otherwise its own events would mix with those of the spawned object.
    original->SetActive(false);
    original->AddComponent<Probe>().label = "copy";
    host.actions[Hook::Tick] = [&](Probe& p) {
      if (p.GetTime().frameCount == 1) {
        SceneObject* copy = p.GetScene()->Spawn(*original, Vec3{1, 2, 3}, Quat{});
        // The copy starts out inactive like its model. This call creates and enables it in frame
        // 1, but its start and first tick come in frame 2.
        copy->SetActive(true);
      }
    };
  });
  world.Step(2);
  EXPECT_EQ(Probe::EventsOf("copy"), (Events{"Create", "Enable", "Start@2", "Tick@2", "LateTick"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheCall) {
  Ref<SceneObject> victim;
  Ref<Probe> victimProbe;
  bool refEmptyInCallback = false, foundAfter = true;
  world.Load([&](Scene& s) {
    Probe& a = AddProbe(s, "A");
    Probe& b = AddProbe(s, "B");
    Probe& c = AddProbe(s, "C");
    SceneObject& child = s.CreateObject("child", &b.Object());
    child.AddComponent<Probe>().label = "child";
    victim = Ref<SceneObject>(b.Object());
    victimProbe = Ref<Probe>(b);
    // Records whether the reference is already empty while the victim's own destroy callback runs,
    // not just after the call has returned.
    b.actions[Hook::Destroy] = [&](Probe&) { refEmptyInCallback = !victim; };
    // A ticks before B, so in frame 2 the victim is destroyed before its own turn. That is why its
    // events show no second tick.
    a.actions[Hook::Tick] = [&](Probe& p) {
      if (p.GetTime().frameCount != 2) return;
      p.GetScene()->Destroy(*victim);
      foundAfter = p.GetScene()->Find("child") != nullptr;
    };
    (void)c;
  });
  world.Step(2);
  EXPECT_FALSE(victim);
  EXPECT_FALSE(victimProbe);
  EXPECT_TRUE(refEmptyInCallback);
  EXPECT_FALSE(foundAfter);
  // The destroyed neighbour gets only disable and destroy; the one after it still ticks.
  EXPECT_EQ(Probe::EventsOf("B"),
            (Events{"Create", "Enable", "Start@1", "Tick@1", "LateTick", "Disable", "Destroy"}));
  EXPECT_EQ(Probe::EventsOf("child"),
            (Events{"Create", "Enable", "Start@1", "Tick@1", "LateTick", "Disable", "Destroy"}));
  Events c = Probe::EventsOf("C");
  EXPECT_EQ(c.back(), "LateTick");
  EXPECT_EQ(std::count(c.begin(), c.end(), "Tick@2"), 1);
  // Memory goes at the end of the frame.
  EXPECT_EQ(world.scene().ObjectCount(), 2u);
}

// A component destroyed on its own leaves its object at the end of the frame, also in a frame
// that destroys a whole object as well, and in one that destroys nothing else.
TEST_F(Lifecycle, AComponentDestroyedAloneIsFreedFromItsObject) {
  SceneObject *keeper = nullptr, *other = nullptr;
  world.Load([&](Scene& s) {
    keeper = &AddProbe(s, "kept").Object();
    keeper->AddComponent<Probe>().label = "first gone";
    keeper->AddComponent<Probe>().label = "second gone";
    other = &AddProbe(s, "other").Object();
  });
  world.Step();
  Scene& s = world.scene();
  // Index 0 is the probe that stays, so this picks the one labelled first gone. The other object
  // is destroyed in the same frame to cover both kinds of removal together.
  s.Destroy(*keeper->Components()[1]);
  s.Destroy(*other);
  world.Step();
  ASSERT_EQ(keeper->Components().size(), 2u);
  // The list closes up once the component is freed, so the later probe has moved from index 2 to
  // index 1.
  EXPECT_EQ(static_cast<Probe&>(*keeper->Components()[1]).label, "second gone");
  EXPECT_EQ(s.ObjectCount(), 1u);
  // The same index now means the probe labelled second gone, and this time nothing else is
  // destroyed in the frame.
  s.Destroy(*keeper->Components()[1]);
  world.Step();
  EXPECT_EQ(keeper->Components().size(), 1u);
}

TEST_F(Lifecycle, DestroyAfterADelayUsesScaledTime) {
  Ref<SceneObject> target;
  world.Load([&](Scene& s) { target = Ref<SceneObject>(s.CreateObject("target")); });
  world.scene().Destroy(*target, 0.5f);
  // The half second runs out on the thirtieth step, which fits steps of 1/60 s: after 29 of them
  // about 0.483 s have passed and the target must still be there.
  world.Step(29);
  EXPECT_TRUE(target);
  world.Step(1);
  EXPECT_FALSE(target);
}

TEST_F(Lifecycle, OrderFollowsTheHierarchyAndAttachment) {
  world.Load([&](Scene& s) {
    Probe& a = AddProbe(s, "A");
    AddProbe(s, "B");
    AddProbe(s, "A1", &a.Object());
  });
  // Drops the events of the load, so the journal holds only what follows the move.
  Probe::Reset();
  // A detached child becomes the last root.
  world.scene().Find("A1")->SetParent(nullptr);
  world.Step();
  Events ticks;
  // The colon in the search text keeps late ticks out, since their entries read :LateTick. The
  // label is the part before the colon.
  for (const std::string& e : Probe::Journal())
    if (e.find(":Tick") != std::string::npos) ticks.push_back(e.substr(0, e.find(':')));
  // Before the move A1 would have ticked between A and B, as a child directly after its parent.
  EXPECT_EQ(ticks, (Events{"A", "B", "A1"}));
  std::vector<Probe*> all;
  world.scene().FindAll(all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2]->label, "A1");
}

TEST_F(Lifecycle, ParentingKeepsTheWorldPoseAndSpawningUnderAParentTakesLocal) {
  world.Load([&](Scene& s) {
    SceneObject& p = s.CreateObject("parent");
    p.SetPosition({10, 0, 0});
    p.SetEulerAngles({0, 90, 0});
    SceneObject& c = s.CreateObject("child");
    c.SetPosition({0, 0, 5});
  });
  Scene& s = world.scene();
  SceneObject& parent = *s.Find("parent");
  SceneObject& child = *s.Find("child");
  // The parent stands at x = 10 and is turned by 90 degrees, so the child's local pose has to
  // change for its world position and yaw to stay as they were.
  child.SetParent(&parent);
  EXPECT_NEAR(child.Position().z, 5, 1e-4);
  EXPECT_NEAR(child.Position().x, 0, 1e-4);
  EXPECT_NEAR(child.EulerAngles().y, 0, 1e-3);

  SceneObject model("model");
  model.SetLocalPosition({0, 1, 2});
  SceneObject* copy = s.Spawn(model, &parent);
  EXPECT_EQ(copy->LocalPosition(), (Vec3{0, 1, 2}));
  // Yaw 90 turns the parent's +z into world +x.
  EXPECT_NEAR(copy->Position().x, 12, 1e-4);
  // The reparented child already holds index 0, so the new copy is added after it.
  EXPECT_EQ(copy->SiblingIndex(), 1);
  copy->SetSiblingIndex(0);
  EXPECT_EQ(parent.Child(0), copy);
}

TEST_F(Lifecycle, SpawnedCopiesPointIntoThemselves) {
  world.Load([&](Scene& s) { s.CreateObject("anchor"); });
  // Build a template tree by hand: a probe whose reference field would point at its child.
  std::vector<std::unique_ptr<SceneObject>> nodes;
  nodes.push_back(std::make_unique<SceneObject>("root"));
  nodes.push_back(std::make_unique<SceneObject>("leaf"));
  nodes[1]->SetParent(nodes[0].get(), false);
  Probe& p = nodes[0]->AddComponent<Probe>();
  p.label = "templ";
  p.counter = 7;
  // The nodes move into the template store, which owns the tree from here on; spawning makes
  // copies of it.
  Template t = world.runtime.Templates().Add("thing", std::move(nodes));
  SceneObject* a = world.scene().Spawn(t, Vec3{1, 0, 0}, Quat{});
  SceneObject* b = world.scene().Spawn(t, Vec3{2, 0, 0}, Quat{});
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetComponent<Probe>()->counter, 7);
  EXPECT_EQ(a->ChildCount(), 1);
  EXPECT_EQ(a->Child(0)->Name(), "leaf");
  // Both copies write under the same label, which gives two pairs of events. A third pair would
  // mean that the template itself had been brought to life.
  EXPECT_EQ(Probe::EventsOf("templ"), (Events{"Create", "Enable", "Create", "Enable"}));
}

TEST_F(Lifecycle, SceneLoadHappensAtTheEndOfTheFrameWithoutQuit) {
  // The builder for index 2 has to be in place before the tick below asks for that scene.
  world.SetBuilder(2, [](Scene& s) { AddProbe(s, "next"); });
  world.Load([&](Scene& s) {
    Probe& old = AddProbe(s, "old");
    old.actions[Hook::Tick] = [](Probe& p) {
      if (p.GetTime().frameCount == 1) p.GetRuntime().LoadScene(2);
    };
  });
  world.Step(1);
  // The load is requested during the tick, yet the old scene still gets its late tick before it is
  // taken down. No quit event appears, as only the scene ends and not the program.
  EXPECT_EQ(Probe::EventsOf("old"),
            (Events{"Create", "Enable", "Start@1", "Tick@1", "LateTick", "Disable", "Destroy"}));
  EXPECT_EQ(world.scene().BuildIndex(), 2);
  // The new scene is created within the same step but has not started; its start waits for the
  // next frame.
  EXPECT_EQ(Probe::EventsOf("next"), (Events{"Create", "Enable"}));
}

TEST_F(Lifecycle, PauseResumeAndQuitReachActiveComponents) {
  world.Load([&](Scene& s) {
    AddProbe(s, "on");
    AddProbe(s, "off").SetEnabled(false);
  });
  world.runtime.Pause();
  // Repeating a pause or a quit has no further effect, so each shows up once in the journal.
  world.runtime.Pause();
  world.runtime.Resume();
  world.runtime.Quit();
  world.runtime.Quit();
  EXPECT_EQ(Probe::EventsOf("on"), (Events{"Create", "Enable", "Pause", "Resume", "Quit"}));
  // A disabled component is created at load but never enabled, and pause, resume and quit pass it
  // by.
  EXPECT_EQ(Probe::EventsOf("off"), (Events{"Create"}));
  EXPECT_TRUE(world.runtime.QuitRequested());
}

}  // namespace
}  // namespace pt::test
