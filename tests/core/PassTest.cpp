// The per-frame passes over components: each visits only the components that have its hook,
// and keeps scene order however the tree changed since the last frame.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/Probe.h"
#include "tests/support/World.h"

namespace pt::test {
namespace {

using Labels = std::vector<std::string>;

class Ticker : public Component {
  PT_COMPONENT(Ticker)
 public:
  int ticks = 0;

 protected:
  void OnTick() override { ++ticks; }
};

// Adds nothing of its own: it still ticks through its base's override.
class QuietTicker : public Ticker {
  PT_COMPONENT_OF(QuietTicker, Ticker)
};

class Idle : public Component {
  PT_COMPONENT(Idle)
};

class Settler : public Component {
  PT_COMPONENT(Settler)
 public:
  int lateTicks = 0;

 protected:
  void OnLateTick() override { ++lateTicks; }
};

TEST(Passes, VisitOnlyTheComponentsThatHaveTheirHook) {
  World world;
  std::vector<Ticker*> tickers;
  Settler* settler = nullptr;
  world.Load([&](Scene& s) {
    for (int i = 0; i < 50; ++i) s.CreateObject("idle").AddComponent<Idle>();
    SceneObject& o = s.CreateObject("busy");
    tickers.push_back(&o.AddComponent<Ticker>());
    tickers.push_back(&o.AddComponent<QuietTicker>());
    settler = &o.AddComponent<Settler>();
    o.AddComponent<Idle>();
  });
  Scene& s = world.scene();
  world.Step();
  EXPECT_EQ(s.PassVisits(ComponentPass::Tick), 2u);
  EXPECT_EQ(s.PassVisits(ComponentPass::LateTick), 1u);
  EXPECT_EQ(s.PassVisits(ComponentPass::Gui), 0u);
  EXPECT_EQ(tickers[0]->ticks, 1);
  EXPECT_EQ(tickers[1]->ticks, 1);
  EXPECT_EQ(settler->lateTicks, 1);

  // Disabling leaves the list at once; enabling joins it from the next start on.
  tickers[0]->SetEnabled(false);
  world.Step();
  EXPECT_EQ(s.PassVisits(ComponentPass::Tick), 1u);
  tickers[0]->SetEnabled(true);
  world.Step();
  EXPECT_EQ(s.PassVisits(ComponentPass::Tick), 2u);
  EXPECT_EQ(tickers[0]->ticks, 2);
  world.runtime.Pause();
  EXPECT_EQ(s.PassVisits(ComponentPass::Pause), 0u);
}

// The ticks and late ticks of one frame, by label.
struct FrameOrder {
  Labels ticks, lateTicks;
};

FrameOrder StepAndRecord(World& world) {
  Probe::Reset();
  world.Step();
  FrameOrder order;
  for (const std::string& e : Probe::Journal()) {
    size_t colon = e.find(':');
    std::string event = e.substr(colon + 1);
    if (event.rfind("Tick@", 0) == 0) order.ticks.push_back(e.substr(0, colon));
    if (event == "LateTick") order.lateTicks.push_back(e.substr(0, colon));
  }
  return order;
}

// Roots A (child A1), B (inactive, child B1) and C; the change runs inside A's tick in frame 2.
// That tick pass keeps its snapshot; the late tick pass of the same frame already follows the
// new order, without the components that have not started yet.
TEST(Passes, FollowSceneOrderAfterTheTreeChanges) {
  struct Case {
    const char* name;
    std::function<void(Scene&, const SceneObject& model)> change;
    Labels sameFrameLateTicks;
    Labels order;
  } cases[] = {
      {"activating an earlier inactive object",
       [](Scene& s, const SceneObject&) { s.Find("B", true)->SetActive(true); },
       {"A", "A1", "C"},
       {"A", "A1", "B", "B1", "C"}},
      {"re-parenting a child under a later root",
       [](Scene& s, const SceneObject&) { s.Find("A1")->SetParent(s.Find("C")); },
       {"A", "C", "A1"},
       {"A", "C", "A1"}},
      {"re-parenting a root under an earlier one, first among its children",
       [](Scene& s, const SceneObject&) {
         SceneObject& c = *s.Find("C");
         c.SetParent(s.Find("A"));
         c.SetSiblingIndex(0);
       },
       {"A", "C", "A1"},
       {"A", "C", "A1"}},
      {"moving a root first",
       [](Scene& s, const SceneObject&) { s.Find("C")->SetSiblingIndex(0); },
       {"C", "A", "A1"},
       {"C", "A", "A1"}},
      {"detaching a child",
       [](Scene& s, const SceneObject&) { s.Find("A1")->SetParent(nullptr); },
       {"A", "C", "A1"},
       {"A", "C", "A1"}},
      {"spawning under an earlier parent",
       [](Scene& s, const SceneObject& model) { s.Spawn(model, s.Find("A")); },
       {"A", "A1", "C"},
       {"A", "A1", "S", "C"}},
      {"spawning a root",
       [](Scene& s, const SceneObject& model) { s.Spawn(model); },
       {"A", "A1", "C"},
       {"A", "A1", "C", "S"}},
      {"spawning two roots, the first then destroyed",
       [](Scene& s, const SceneObject& model) {
         SceneObject* first = s.Spawn(model);
         s.Spawn(model);
         s.Destroy(*first);
       },
       {"A", "A1", "C"},
       {"A", "A1", "C", "S"}},
      {"spawning a root, then under an earlier parent",
       [](Scene& s, const SceneObject& model) {
         s.Spawn(model);
         s.Spawn(model, s.Find("A"));
       },
       {"A", "A1", "C"},
       {"A", "A1", "S", "C", "S"}},
      {"spawning a root inactive, then activating it",
       [](Scene& s, const SceneObject& model) {
         SceneObject* copy = s.Spawn(model);
         copy->SetActive(false);
         s.Spawn(model);
         copy->SetActive(true);
       },
       {"A", "A1", "C"},
       {"A", "A1", "C", "S", "S"}},
      {"moving a root with its child under a later root",
       [](Scene& s, const SceneObject&) { s.Find("A")->SetParent(s.Find("C")); },
       {"C", "A", "A1"},
       {"C", "A", "A1"}},
      {"spawning under an earlier child",
       [](Scene& s, const SceneObject& model) { s.Spawn(model, s.Find("A1")); },
       {"A", "A1", "C"},
       {"A", "A1", "S", "C"}},
      {"enabling again an earlier object's first component, before its second",
       [](Scene& s, const SceneObject&) {
         SceneObject& a = *s.Find("A");
         a.AddComponent<Probe>().label = "A+";
         a.GetComponent<Probe>()->SetEnabled(false);
         a.GetComponent<Probe>()->SetEnabled(true);
       },
       {"A", "A1", "C"},
       {"A", "A+", "A1", "C"}},
      {"adding a component to an earlier object",
       [](Scene& s, const SceneObject&) { s.Find("A")->AddComponent<Probe>().label = "A+"; },
       {"A", "A1", "C"},
       {"A", "A+", "A1", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    SceneObject model("S");
    model.AddComponent<Probe>().label = "S";
    world.Load([&](Scene& s) {
      Probe& a = AddProbe(s, "A");
      AddProbe(s, "A1", &a.Object());
      Probe& b = AddProbe(s, "B");
      AddProbe(s, "B1", &b.Object());
      b.Object().SetActive(false);
      AddProbe(s, "C");
      a.actions[Hook::Tick] = [&](Probe& p) {
        if (p.GetTime().frameCount == 2) c.change(*p.GetScene(), model);
      };
    });
    world.Step();
    FrameOrder changing = StepAndRecord(world);
    EXPECT_EQ(changing.ticks, (Labels{"A", "A1", "C"}));
    EXPECT_EQ(changing.lateTicks, c.sameFrameLateTicks);
    FrameOrder after = StepAndRecord(world);
    EXPECT_EQ(after.ticks, c.order);
    EXPECT_EQ(after.lateTicks, c.order);
    // Find-all walks the tree itself: the passes agree with it.
    std::vector<Probe*> all;
    world.scene().FindAll(all);
    Labels found;
    for (Probe* p : all) found.push_back(p->label);
    EXPECT_EQ(found, c.order);
  }
}

// What may have been found in the scene, by kind, tag or name, is still all there is while its
// version stands: only a join or a leave of that kind, tag or name moves it.
TEST(JoinVersions, MoveForTheKindTagAndNameThatJoinedOrLeft) {
  World world;
  SceneObject* officer = nullptr;
  Ticker* ticker = nullptr;
  world.Load([&](Scene& s) {
    ticker = &s.CreateObject("a").AddComponent<Ticker>();
    officer = &s.CreateObject("officer");
    officer->SetTag("Player");
    officer->AddComponent<Idle>();
  });
  Scene& s = world.scene();
  auto versions = [&] {
    return std::vector<uint64_t>{s.TypeVersion(Ticker::StaticType()),
                                 s.TypeVersion(QuietTicker::StaticType()),
                                 s.TypeVersion(Idle::StaticType()),
                                 s.KeyVersion("Player"),
                                 s.KeyVersion("officer"),
                                 s.KeyVersion("coin")};
  };
  auto moved = [&](const std::vector<uint64_t>& before) {
    std::vector<bool> out;
    std::vector<uint64_t> now = versions();
    for (size_t i = 0; i < now.size(); ++i) out.push_back(now[i] != before[i]);
    return out;
  };
  using Moved = std::vector<bool>;
  EXPECT_EQ(versions()[2], s.KeyVersion("Player"));  // both joined at load
  EXPECT_EQ(s.KeyVersion("coin"), 0u);

  auto v = versions();
  SceneObject& coin = s.CreateObject("coin");
  coin.AddComponent<QuietTicker>();  // a derived kind moves its base's version too
  EXPECT_EQ(moved(v), (Moved{true, true, false, false, false, true}));

  v = versions();
  coin.SetParent(officer);  // re-parenting, deactivating and disabling are no joins
  coin.SetActive(false);
  ticker->SetEnabled(false);
  world.Step();
  EXPECT_EQ(moved(v), (Moved{false, false, false, false, false, false}));

  v = versions();
  s.Destroy(*ticker);
  EXPECT_EQ(moved(v), (Moved{true, false, false, false, false, false}));

  v = versions();
  s.Destroy(*officer);  // the whole subtree leaves: the coin under him too
  EXPECT_EQ(moved(v), (Moved{true, true, true, true, true, true}));

  uint64_t serial = s.Serial();
  world.Load([](Scene&) {});
  EXPECT_NE(world.scene().Serial(), serial);
}

// A kept tag lookup answers as the walk does: an activation is seen without a new search, a
// join, a leave and another scene each bring one.
TEST(FoundTagged, AnswersAsFindWithTag) {
  World world;
  SceneObject *hidden = nullptr, *shown = nullptr;
  world.Load([&](Scene& s) {
    SceneObject& off = s.CreateObject("off");
    off.SetActive(false);
    hidden = &s.CreateObject("first", &off);
    hidden->SetTag("Player");
    shown = &s.CreateObject("second");
    shown->SetTag("Player");
  });
  FoundTagged players{"Player"};
  auto same = [&](const char* step) {
    Scene& s = world.scene();
    EXPECT_EQ(players.FirstActive(s), s.FindWithTag("Player")) << step;
  };
  same("at load");
  EXPECT_EQ(players.FirstActive(world.scene()), shown);
  hidden->Parent()->SetActive(true);
  same("the earlier one shown");
  EXPECT_EQ(players.FirstActive(world.scene()), hidden);
  world.scene().Destroy(*hidden);
  same("the earlier one gone");
  SceneObject& late = world.scene().CreateObject("late");
  late.SetTag("Player");
  world.scene().Destroy(*shown);
  same("a later one joined");
  EXPECT_EQ(players.FirstActive(world.scene()), &late);
  world.Load([](Scene& s) { s.CreateObject("nobody"); });
  same("another scene");
  EXPECT_EQ(players.FirstActive(world.scene()), nullptr);
}

// Finds by type come from a kept list and answer as a walk of the tree does: through joins,
// leaves, activations and moves that change the order, with several of a kind on one object.
TEST(KeptFinds, AnswerAsTheWalk) {
  World world;
  SceneObject *a = nullptr, *b = nullptr, *off = nullptr;
  world.Load([&](Scene& s) {
    a = &s.CreateObject("a");
    a->AddComponent<Ticker>();
    a->AddComponent<QuietTicker>();
    off = &s.CreateObject("off");
    off->SetActive(false);
    s.CreateObject("hidden", off).AddComponent<Ticker>();
    b = &s.CreateObject("b");
    b->AddComponent<Idle>();
    b->AddComponent<QuietTicker>();
  });
  Scene& s = world.scene();
  auto walked = [&](bool inactive) {
    std::vector<Ticker*> out;
    s.ForEachObject([&](SceneObject& o) { o.GetComponents<Ticker>(out); }, inactive);
    return out;
  };
  auto same = [&](const char* step) {
    for (bool inactive : {false, true}) {
      std::vector<Ticker*> all, walk = walked(inactive);
      s.FindAll(all, inactive);
      EXPECT_EQ(all, walk) << step << (inactive ? " (inactive too)" : "");
      EXPECT_EQ(s.FindFirst<Ticker>(inactive), walk.empty() ? nullptr : walk[0]) << step;
    }
  };
  same("at load");
  b->SetSiblingIndex(0);
  same("b moved first");
  off->SetActive(true);
  same("the hidden one shown");
  a->SetParent(off);
  same("a under the hidden one's parent");
  s.Destroy(*a->GetComponent<Ticker>());
  same("a's first gone");
  s.CreateObject("late").AddComponent<QuietTicker>();
  same("a later one joined");
  for (int i = 0; i < 20; ++i) s.CreateObject("many").AddComponent<Ticker>();
  s.Roots().back()->SetSiblingIndex(0);
  same("many, the last moved first");
  s.Destroy(*off);
  same("a tree gone");
}

}  // namespace
}  // namespace pt::test
