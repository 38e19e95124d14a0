// The physics components in a running scene: trigger callbacks on both objects at the fixed
// step, exits on disable / deactivate / destroy, teleports, rigid bodies, joints added at run
// time, the mover component, the sphere overlap and content loading.

#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/Steps.h"
#include "tests/support/World.h"

namespace pt::test {
namespace {

// Writes every trigger callback to a journal: "Pad:Enter(Walker)@12".
class TriggerLog : public Component {
  PT_COMPONENT(TriggerLog)
 public:
  std::function<void(TriggerLog&, TriggerPhase, Collider&)> action;
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  static std::vector<float>& Deltas() {
    static std::vector<float> deltas;
    return deltas;
  }
  static void Reset() {
    Journal().clear();
    Deltas().clear();
  }

 protected:
  void OnTriggerEnter(Collider& o) override { Note(TriggerPhase::Enter, "Enter", o); }
  void OnTriggerStep(Collider& o) override { Note(TriggerPhase::Step, "Step", o); }
  void OnTriggerExit(Collider& o) override { Note(TriggerPhase::Exit, "Exit", o); }

 private:
  void Note(TriggerPhase phase, const char* what, Collider& o) {
    std::ostringstream s;
    s << Object().Name() << ":" << what << "(" << o.Object().Name() << ")@" << GetTime().frameCount;
    Journal().push_back(s.str());
    if (GetTime().inFixedStep) Deltas().push_back(GetTime().delta);
    if (action) action(*this, phase, o);
  }
};

// Adds nothing of its own: it still hears every trigger event through its base's hooks.
class QuietLog : public TriggerLog {
  PT_COMPONENT_OF(QuietLog, TriggerLog)
};

// Hears trigger steps against objects tagged "Player" only; enters and exits from all.
class PlayerStepLog : public TriggerLog {
  PT_COMPONENT_OF(PlayerStepLog, TriggerLog)
 public:
  static void Reflect(TypeBuilder<PlayerStepLog>& t) { t.TriggerStepTags({"Player"}); }
};

// Moves its object by velocity every tick, through the character mover when it has one.
class Walker : public Component {
  PT_COMPONENT(Walker)
 public:
  Vec3 velocity;

 protected:
  void OnTick() override {
    Vec3 step = velocity * GetTime().delta;
    if (auto* m = GetComponent<CharacterMover>()) {
      m->Move(step);
    } else {
      Object().SetPosition(Object().Position() + step);
    }
  }
};

SceneObject& Make(Scene& s, const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
  SceneObject& o = s.CreateObject(name, parent);
  o.SetPosition(position);
  return o;
}

BoxCollider& AddBox(SceneObject& o, Vec3 size, bool trigger = false) {
  auto& b = o.AddComponent<BoxCollider>();
  b.size = size;
  b.isTrigger = trigger;
  return b;
}

SphereCollider& AddSphere(SceneObject& o, float radius, bool trigger = false) {
  auto& c = o.AddComponent<SphereCollider>();
  c.radius = radius;
  c.isTrigger = trigger;
  return c;
}

std::vector<std::string> Entries(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& e : TriggerLog::Journal()) {
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  }
  return out;
}

class PhysicsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { TriggerLog::Reset(); }
  void Frames(int n) { world.Step(n, kFixedStep); }
  World world;
};

// A walker crosses a pad: both objects' components hear enter, a step on every overlapping
// fixed step (the enter step too) and exit, with the step length as delta time.
TEST_F(PhysicsSceneTest, EnterStepExitReachBothObjects) {
  world.Load([](Scene& s) {
    SceneObject& pad = Make(s, "Pad", {0, 1, 0});
    AddBox(pad, {2, 2, 2}, true);
    pad.AddComponent<TriggerLog>();
    pad.AddComponent<TriggerLog>().SetEnabled(false);  // hears nothing
    SceneObject& walker = Make(s, "Walker", {-3.01f, 1, 0});
    AddSphere(walker, 0.5f);
    walker.AddComponent<TriggerLog>();
    walker.AddComponent<Walker>().velocity = {2.5f, 0, 0};
  });
  Frames(120);
  // The fixed step of frame k sees the walker after k - 1 ticks: x = -3.01 + 0.05 (k - 1).
  // It overlaps while |x| < 1.5: frames 32 to 91.
  std::vector<std::string> expected;
  long long first = world.Frame() - 120 + 1;
  auto at = [&](int k) { return "@" + std::to_string(first + k - 1); };
  for (int k = 32; k <= 91; k++) {
    if (k == 32) {
      expected.push_back("Pad:Enter(Walker)" + at(k));
      expected.push_back("Walker:Enter(Pad)" + at(k));
    }
    expected.push_back("Pad:Step(Walker)" + at(k));
    expected.push_back("Walker:Step(Pad)" + at(k));
  }
  expected.push_back("Pad:Exit(Walker)" + at(92));
  expected.push_back("Walker:Exit(Pad)" + at(92));
  EXPECT_EQ(TriggerLog::Journal(), expected);
  for (float dt : TriggerLog::Deltas()) ASSERT_EQ(dt, kFixedStep);
}

struct BreakCase {
  const char* name;
  std::function<void(Scene&, SceneObject& pad, SceneObject& walker)> act;
  std::vector<std::string> exits;  // journal entries made inside the call
};
void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsBreakTest : public PhysicsSceneTest,
                         public ::testing::WithParamInterface<BreakCase> {};

// Breaking a pair mid-overlap sends the exit inside the breaking call, to the components that
// are still active; nothing follows.
TEST_P(PhysicsBreakTest, ExitAtOnceToWhatIsStillActive) {
  const BreakCase& c = GetParam();
  world.Load([](Scene& s) {
    SceneObject& pad = Make(s, "Pad", {0, 1, 0});
    AddBox(pad, {2, 2, 2}, true);
    pad.AddComponent<TriggerLog>();
    SceneObject& walker = Make(s, "Walker", {0.2f, 1, 0});
    AddSphere(walker, 0.5f);
    walker.AddComponent<TriggerLog>();
  });
  Frames(3);
  ASSERT_EQ(Entries("Pad:Enter").size(), 1u);
  TriggerLog::Reset();
  Scene& s = world.scene();
  c.act(s, *s.Find("Pad", true), *s.Find("Walker", true));
  for (std::string& e : TriggerLog::Journal()) e = e.substr(0, e.find('@'));
  EXPECT_EQ(TriggerLog::Journal(), c.exits);
  TriggerLog::Reset();
  Frames(3);
  EXPECT_EQ(TriggerLog::Journal(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, PhysicsBreakTest,
    ::testing::Values(BreakCase{"DestroyWalker",
                                [](Scene& s, SceneObject&, SceneObject& w) { s.Destroy(w); },
                                {"Pad:Exit(Walker)"}},
                      BreakCase{"DestroyPad",
                                [](Scene& s, SceneObject& p, SceneObject&) { s.Destroy(p); },
                                {"Walker:Exit(Pad)"}},
                      BreakCase{"DeactivateWalker",
                                [](Scene&, SceneObject&, SceneObject& w) { w.SetActive(false); },
                                {"Pad:Exit(Walker)"}},
                      BreakCase{"SwitchOffWalkerCollider",
                                [](Scene&, SceneObject&, SceneObject& w) {
                                  w.GetComponent<SphereCollider>()->SetEnabled(false);
                                },
                                {"Pad:Exit(Walker)", "Walker:Exit(Pad)"}},
                      BreakCase{"SwitchOffPadCollider",
                                [](Scene&, SceneObject& p, SceneObject&) {
                                  p.GetComponent<BoxCollider>()->SetEnabled(false);
                                },
                                {"Pad:Exit(Walker)", "Walker:Exit(Pad)"}},
                      BreakCase{"DestroyParentOfWalker",
                                [](Scene& s, SceneObject&, SceneObject& w) {
                                  SceneObject& holder = s.CreateObject("Holder");
                                  w.SetParent(&holder);
                                  s.Destroy(holder);
                                },
                                {"Pad:Exit(Walker)"}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// A coin that destroys itself on enter: the officer hears enter then exit, and no step.
TEST_F(PhysicsSceneTest, DestroyedInsideItsEnterCallback) {
  world.Load([](Scene& s) {
    SceneObject& coin = Make(s, "Coin", {0, 0.5f, 0});
    AddSphere(coin, 0.3f, true);
    coin.AddComponent<TriggerLog>().action = [](TriggerLog& log, TriggerPhase p, Collider&) {
      if (p == TriggerPhase::Enter) log.GetScene()->Destroy(log.Object());
    };
    SceneObject& officer = Make(s, "Officer", {0.3f, 0, 0});
    auto& m = officer.AddComponent<CharacterMover>();
    m.center = {0, 1, 0};
    officer.AddComponent<TriggerLog>();
  });
  Frames(3);
  std::vector<std::string> journal = TriggerLog::Journal();
  for (std::string& e : journal) e = e.substr(0, e.find('@'));
  EXPECT_EQ(journal, (std::vector<std::string>{"Coin:Enter(Officer)", "Officer:Enter(Coin)",
                                               "Officer:Exit(Coin)"}));
}

// A callback that destroys an object whose enter is still to come this step: that object
// neither enters nor exits for anyone.
TEST_F(PhysicsSceneTest, DestroyedBeforeItsEnterWasSentNeverEnters) {
  world.Load([](Scene& s) {
    SceneObject& pad = Make(s, "Pad", {0, 1, 0});
    AddBox(pad, {2, 2, 2}, true);
    pad.AddComponent<TriggerLog>().action = [](TriggerLog& log, TriggerPhase p, Collider& o) {
      if (p == TriggerPhase::Enter && o.Object().Name() == "A") {
        log.GetScene()->Destroy(*log.GetScene()->Find("B"));
      }
    };
    AddSphere(Make(s, "A", {0, 1, 0}), 0.3f).Object().AddComponent<TriggerLog>();
    AddSphere(Make(s, "B", {0.5f, 1, 0}), 0.3f).Object().AddComponent<TriggerLog>();
  });
  Frames(2);
  std::vector<std::string> journal = TriggerLog::Journal();
  for (std::string& e : journal) e = e.substr(0, e.find('@'));
  EXPECT_EQ(journal, (std::vector<std::string>{"Pad:Enter(A)", "A:Enter(Pad)", "Pad:Step(A)",
                                               "A:Step(Pad)", "Pad:Step(A)", "A:Step(Pad)"}));
}

// Spawned inside a trigger and switched off (or deactivated) before any step: never enters.
TEST_F(PhysicsSceneTest, SpawnedInsideAndSwitchedOffNeverEnters) {
  world.Load([](Scene& s) {
    SceneObject& pad = Make(s, "Pad", {0, 1, 0});
    AddBox(pad, {2, 2, 2}, true);
    pad.AddComponent<TriggerLog>();
  });
  Frames(1);
  Scene& s = world.scene();
  SceneObject& a = Make(s, "A", {0, 1, 0});
  AddSphere(a, 0.3f).SetEnabled(false);
  SceneObject& b = Make(s, "B", {0, 1, 0});
  AddSphere(b, 0.3f);
  b.SetActive(false);
  Frames(5);
  EXPECT_EQ(TriggerLog::Journal(), std::vector<std::string>{});
}

// Events reach the hooks a component has through its base, on an object whose other
// components have none.
TEST_F(PhysicsSceneTest, InheritedTriggerHooksHearEvents) {
  world.Load([](Scene& s) {
    SceneObject& pad = Make(s, "Pad", {0, 1, 0});
    pad.AddComponent<Walker>();  // no trigger hooks
    AddBox(pad, {2, 2, 2}, true);
    pad.AddComponent<QuietLog>();
    AddSphere(Make(s, "Ball", {0, 1, 0}), 0.5f);
  });
  Frames(2);
  world.scene().Find("Ball")->SetPosition({9, 1, 0});
  Frames(1);
  EXPECT_EQ(Entries("Pad:"), (std::vector<std::string>{"Pad:Enter(Ball)@1", "Pad:Step(Ball)@1",
                                                       "Pad:Step(Ball)@2", "Pad:Exit(Ball)@3"}));
}

// A step hook that names tags hears steps against those only, by the tag the other object has
// at that step; enters, exits and the object's other listeners are untouched.
TEST_F(PhysicsSceneTest, StepTagsPassOverStepsAgainstOtherObjects) {
  world.Load([](Scene& s) {
    SceneObject& gate = Make(s, "Gate", {0, 1, 0});
    AddBox(gate, {2, 2, 2}, true);
    gate.AddComponent<PlayerStepLog>();
    gate.AddComponent<TriggerLog>();
    SceneObject& officer = Make(s, "Officer", {0, 1, 0});
    officer.SetTag("Player");
    AddSphere(officer, 0.5f);
    AddSphere(Make(s, "Stone", {0.5f, 1, 0}), 0.5f);
  });
  Frames(1);
  Scene& scene = world.scene();
  scene.Find("Officer")->SetTag("Untagged");
  scene.Find("Stone")->SetTag("Player");
  Frames(1);
  scene.Find("Stone")->SetPosition({9, 1, 0});
  Frames(1);
  EXPECT_EQ(Entries("Gate:"),
            (std::vector<std::string>{
                "Gate:Enter(Officer)@1", "Gate:Enter(Officer)@1", "Gate:Step(Officer)@1",
                "Gate:Step(Officer)@1", "Gate:Enter(Stone)@1", "Gate:Enter(Stone)@1",
                "Gate:Step(Stone)@1",  // the plain log alone
                "Gate:Step(Officer)@2", "Gate:Step(Stone)@2", "Gate:Step(Stone)@2",
                "Gate:Exit(Stone)@3", "Gate:Exit(Stone)@3", "Gate:Step(Officer)@3"}));
}

// A pair nobody hears is passed over until a component that hears it is added.
TEST_F(PhysicsSceneTest, AHookAddedLaterHearsThePairsNextStep) {
  world.Load([](Scene& s) {
    SceneObject& pad = Make(s, "Pad", {0, 1, 0});
    AddBox(pad, {2, 2, 2}, true);
    AddSphere(Make(s, "Ball", {0, 1, 0}), 0.5f);
  });
  Frames(3);
  world.scene().Find("Pad")->AddComponent<TriggerLog>();
  Frames(1);
  EXPECT_EQ(Entries("Pad:"), std::vector<std::string>{"Pad:Step(Ball)@4"});
}

// Teleporting and re-parenting report nothing by themselves; the next fixed step decides.
TEST_F(PhysicsSceneTest, TeleportAndReparentCauseNoCallbacks) {
  world.Load([](Scene& s) {
    SceneObject& pad = Make(s, "Pad", {0, 1, 0});
    AddBox(pad, {2, 2, 2}, true);
    pad.AddComponent<TriggerLog>();
    SceneObject& walker = Make(s, "Walker", {5, 1, 0});
    AddSphere(walker, 0.5f);
  });
  Frames(2);
  Scene& s = world.scene();
  SceneObject& walker = *s.Find("Walker");
  SceneObject& pad = *s.Find("Pad");
  walker.SetPosition({0, 1, 0});
  EXPECT_TRUE(TriggerLog::Journal().empty());
  Frames(1);
  EXPECT_EQ(Entries("Pad:Enter").size(), 1u);
  TriggerLog::Reset();
  SceneObject& holder = Make(s, "Holder", {3, 0, 0});
  pad.SetParent(&holder);
  walker.SetParent(&holder);
  EXPECT_TRUE(TriggerLog::Journal().empty());
  Frames(2);
  EXPECT_EQ(Entries("Pad:").size(), 2u);
  EXPECT_EQ(Entries("Pad:Step").size(), 2u);
  // Moving the parent moves both together: the pair holds.
  holder.SetPosition({10, 0, 0});
  Frames(1);
  EXPECT_EQ(Entries("Pad:Step").size(), 3u);
  walker.SetPosition({30, 1, 0});
  EXPECT_EQ(Entries("Pad:Exit").size(), 0u);
  Frames(1);
  EXPECT_EQ(Entries("Pad:Exit").size(), 1u);
}

// A trigger's shape follows a parent's scale and its own fields, with nothing else moving.
TEST_F(PhysicsSceneTest, TriggerShapeFollowsParentScaleAndOwnRadius) {
  world.Load([](Scene& s) {
    SceneObject& holder = Make(s, "Holder", {0, 1, 0});
    SceneObject& pad = Make(s, "Pad", {0, 1, 0}, &holder);
    AddSphere(pad, 0.5f, true);
    pad.AddComponent<TriggerLog>();
    AddSphere(Make(s, "Ball", {2.8f, 1, 0}), 0.5f);
  });
  Frames(2);
  Scene& s = world.scene();
  SceneObject& holder = *s.Find("Holder");
  EXPECT_TRUE(Entries("Pad:").empty());
  holder.SetLocalScale({5, 5, 5});
  Frames(1);
  EXPECT_EQ(Entries("Pad:Enter").size(), 1u);
  holder.SetLocalScale({1, 1, 1});
  Frames(1);
  EXPECT_EQ(Entries("Pad:Exit").size(), 1u);
  s.Find("Pad")->GetComponent<SphereCollider>()->radius = 2.5f;
  Frames(1);
  EXPECT_EQ(Entries("Pad:Enter").size(), 2u);
}

// A dynamic crate falls and moves its object; a kinematic body follows its object and
// carries the rigid body's shape collider along.
TEST_F(PhysicsSceneTest, RigidBodiesMoveOrFollowTheirObjects) {
  world.Load([](Scene& s) {
    AddBox(Make(s, "Ground", {0, -0.5f, 0}), {40, 1, 40});
    // Under a turned parent, so the pose goes through a transform on its way to the object.
    SceneObject& shelf = Make(s, "Shelf", {0.3f, 0.7f, 0.1f});
    shelf.SetRotation(Quat::AngleAxis(30, Vec3::Up()));
    SceneObject& crate = Make(s, "Crate", {0, 2, 0}, &shelf);
    AddBox(crate, {0.5f, 0.5f, 0.5f});
    crate.AddComponent<Rigidbody>();
    SceneObject& lift = Make(s, "Lift", {5, 0.5f, 0});
    lift.AddComponent<Rigidbody>().isKinematic = true;
    AddBox(lift, {1, 1, 1});
    lift.AddComponent<Walker>().velocity = {0, 0, 1};
  });
  Frames(200);
  Scene& s = world.scene();
  SceneObject& crate = *s.Find("Crate");
  EXPECT_NEAR(crate.Position().y, 0.25f, 0.01f);
  EXPECT_NEAR(crate.Position().x, 0, 5e-3f);
  PhysicsWorld& w = s.FindService<PhysicsService>()->World();
  EXPECT_TRUE(w.IsSleeping(crate.GetComponent<Rigidbody>()->Body())) << "kept awake by its sync";
  SceneObject& lift = *s.Find("Lift");
  auto* rb = lift.GetComponent<Rigidbody>();
  // Its body is where its object was at the last fixed step.
  Vec3 body = w.GetPose(rb->Body()).position;
  EXPECT_NEAR(body.z, lift.Position().z - 0.02f, 1e-3f);
  EXPECT_NEAR(lift.Position().y, 0.5f, 1e-6f);  // gravity does not touch a kinematic body
}

// A coin flies kinematic with its collider off, then lands: dynamic with the collider on, it
// falls to the ground and rests flat; its pickup trigger rides along.
TEST_F(PhysicsSceneTest, CoinTurnsDynamicAndRestsFlat) {
  world.Load([](Scene& s) {
    AddBox(Make(s, "Ground", {0, -0.5f, 0}), {40, 1, 40});
    SceneObject& coin = Make(s, "Coin", {0, 3, 0});
    auto& rb = coin.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.mass = 0.01f;
    auto& body = coin.AddComponent<CylinderCollider>();
    body.radius = 0.1f;
    body.height = 0.02f;
    body.SetEnabled(false);
    AddSphere(coin, 0.3f, true);
    coin.AddComponent<TriggerLog>();
    SceneObject& pad = Make(s, "Pad", {0, 0, 0});
    AddBox(pad, {1, 0.2f, 1});
  });
  Scene& s = world.scene();
  SceneObject& coin = *s.Find("Coin");
  for (int i = 0; i < 20; i++) {  // the flight, by game code
    coin.SetPosition(coin.Position() + Vec3{0.1f, -0.1f, 0});
    Frames(1);
  }
  EXPECT_NEAR(coin.Position().y, 1.0f, 1e-4f);
  EXPECT_TRUE(TriggerLog::Journal().empty());
  coin.SetRotation(Quat::AngleAxis(30, Vec3::Right()));
  coin.GetComponent<Rigidbody>()->isKinematic = false;
  coin.GetComponent<CylinderCollider>()->SetEnabled(true);
  Frames(300);
  EXPECT_NEAR(coin.Position().y, 0.01f, 0.003f);
  EXPECT_GT((coin.Rotation() * Vec3::Up()).y, 0.9998f);
  // Resting on the ground, the pickup sphere overlaps the ground slab beside it.
  EXPECT_FALSE(Entries("Coin:Enter(Ground)").empty());
}

// Nine links added at run time, each hinged to the one before, the last also held by a joint
// added to the weight; destroying a link takes its joints out and they stay out.
TEST_F(PhysicsSceneTest, RopeBuiltAtRunTimeHoldsAndLetsGoOfDestroyedLinks) {
  world.Load([](Scene& s) {
    SceneObject& hook = Make(s, "Hook", {0, 3, 0});
    hook.AddComponent<Rigidbody>().isKinematic = true;
    SceneObject& weight = Make(s, "Weight", {0, 1.3f, 0});
    weight.AddComponent<Rigidbody>().isKinematic = true;
  });
  Scene& s = world.scene();
  SceneObject& hook = *s.Find("Hook");
  SceneObject& weight = *s.Find("Weight");
  Rigidbody* prev = hook.GetComponent<Rigidbody>();
  std::vector<SceneObject*> links;
  for (int k = 0; k < 9; k++) {
    SceneObject& link = Make(s, "Link" + std::to_string(k), {0, 2.9f - 0.2f * float(k), 0});
    AddBox(link, {0.1f, 0.2f, 0.1f});
    link.AddComponent<Rigidbody>().mass = 0.1f;
    auto& hinge = link.AddComponent<HingeJoint>();
    hinge.anchor = {0, 0.1f, 0};
    hinge.axis = k % 2 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    hinge.connectedBody = prev;
    prev = link.GetComponent<Rigidbody>();
    links.push_back(&link);
  }
  auto& end = weight.AddComponent<HingeJoint>();
  end.autoConfigureConnectedAnchor = false;
  end.connectedBody = prev;
  PhysicsWorld& w = s.FindService<PhysicsService>()->World();
  Frames(1);
  EXPECT_EQ(w.JointCount(), 10);
  weight.AddComponent<Walker>().velocity = {0.5f, 0.4f, 0};
  Frames(60);
  weight.GetComponent<Walker>()->SetEnabled(false);
  float worst = 0;
  for (SceneObject* l : links) {
    JointId j = l->GetComponent<HingeJoint>()->Joint();
    Vec3 a, b;
    w.JointAnchors(j, a, b);
    worst = std::max(worst, Distance(a, b));
  }
  EXPECT_LT(worst, 0.05f);
  s.Destroy(*links[8]);
  EXPECT_EQ(w.JointCount(), 8);
  Frames(5);
  EXPECT_EQ(w.JointCount(), 8) << "the weight's joint must not come back tied to the world";
  EXPECT_FALSE(w.IsValid(end.Joint()));
}

// The overlap returns colliders on the mask's layers, triggers included.
TEST_F(PhysicsSceneTest, SphereOverlapReturnsCollidersOfMaskLayers) {
  world.runtime.Layers().Set({"Default", "Zone", "Npc"});
  world.Load([](Scene& s) {
    AddBox(Make(s, "Wall", {1.2f, 0, 0}), {1, 1, 1});
    SceneObject& zone = Make(s, "Zone", {0, 0, -1.5f});
    zone.SetLayer(1);
    AddBox(zone, {2, 2, 2}, true);
    SceneObject& npc = Make(s, "Npc", {-1.2f, 0, 0});
    npc.SetLayer(2);
    AddSphere(npc, 0.5f);
  });
  PhysicsService& p = PhysicsService::Of(world.scene());
  auto names = [&](LayerMask m) {
    std::vector<std::string> out;
    for (Collider* c : p.SphereOverlap({0, 0, 0}, 1.0f, m)) out.push_back(c->Object().Name());
    return out;
  };
  EXPECT_EQ(names(LayerMask{0b110}), (std::vector<std::string>{"Zone", "Npc"}));
  EXPECT_EQ(names(LayerMask::Of(0)), (std::vector<std::string>{"Wall"}));
  EXPECT_EQ(names(LayerMask{}), (std::vector<std::string>{"Wall", "Zone", "Npc"}));
  // A layer change is seen at the next fixed step.
  world.scene().Find("Npc")->SetLayer(0);
  Frames(1);
  EXPECT_EQ(names(LayerMask::Of(0)), (std::vector<std::string>{"Wall", "Npc"}));
}

// The mover component walks its object, slides along walls and passes through the layers the
// table lets through; its object follows each move at once.
TEST_F(PhysicsSceneTest, MoverWalksItsObject) {
  world.Load([](Scene& s) {
    AddBox(Make(s, "Ground", {0, -0.5f, 0}), {40, 1, 40});
    AddBox(Make(s, "Wall", {2.5f, 1.5f, 0}), {1, 3, 20});
    SceneObject& coin = Make(s, "Coin", {0, 0.5f, 1});
    coin.SetLayer(3);
    AddBox(coin, {0.4f, 1, 0.4f});
    SceneObject& officer = Make(s, "Officer", {0, 0.01f, 0});
    officer.SetLayer(2);
    auto& m = officer.AddComponent<CharacterMover>();
    m.center = {0, 1, 0};
  });
  Scene& s = world.scene();
  CollisionTable table;
  table.SetCollides(2, 3, false);
  PhysicsService::Of(s).SetCollisionTable(table);
  SceneObject& officer = *s.Find("Officer");
  auto* m = officer.GetComponent<CharacterMover>();
  for (int i = 0; i < 50; i++) {
    m->Move({0.04f, 0, 0.04f});
    Frames(1);
  }
  EXPECT_NEAR(officer.Position().x, 1.49f, 0.01f);
  EXPECT_NEAR(officer.Position().z, 2.0f, 0.02f);
  EXPECT_TRUE(m->IsGrounded());
  // Teleported by game code, it moves on from there.
  officer.SetPosition({-5, 0.01f, -5});
  m->Move({0.1f, 0, 0});
  EXPECT_NEAR(officer.Position().x, -4.9f, 1e-4f);
  m->SetEnabled(false);
  EXPECT_EQ(m->Move({1, 0, 0}).grounded, false);
  EXPECT_NEAR(officer.Position().x, -4.9f, 1e-4f);
}

// Every field loads from content and shows in the state dump; a solid mover is checked.
TEST_F(PhysicsSceneTest, FieldsLoadFromContentAndAppearInTheDump) {
  Content content;
  std::string error;
  Json file = Json::parse(R"({"name": "T", "objects": [
    {"name": "Hook", "components": [{"type": "Rigidbody", "mass": 2.5, "isKinematic": true,
                                     "useGravity": false}]},
    {"name": "Link", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [0.1, 0.2, 0.1], "center": [0, 0.1, 0]},
      {"type": "SphereCollider", "radius": 0.3, "isTrigger": true},
      {"type": "CapsuleCollider", "radius": 0.2, "height": 1.5, "enabled": false},
      {"type": "CylinderCollider", "radius": 0.1, "height": 0.02, "enabled": false},
      {"type": "Rigidbody"},
      {"type": "HingeJoint", "connectedBody": "Hook", "anchor": [0, 0.1, 0],
       "connectedAnchor": [0, -0.4, 0], "autoConfigureConnectedAnchor": false,
       "axis": [0, 0, 1]}]},
    {"name": "Officer", "tag": "Player", "position": [5, 0, 0], "components": [
      {"type": "CharacterMover", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]}]})");
  auto scene = content.BuildScene(world.runtime, 0, file, "t.json", error);
  ASSERT_TRUE(scene) << error;
  world.runtime.SetSceneFactory([&](Runtime&, int) { return std::move(scene); });
  world.runtime.LoadSceneNow(0);
  Scene& s = world.scene();
  auto* hinge = s.Find("Link")->GetComponent<HingeJoint>();
  EXPECT_EQ(hinge->connectedBody.Get(), s.Find("Hook")->GetComponent<Rigidbody>());
  EXPECT_FALSE(hinge->autoConfigureConnectedAnchor);
  Frames(1);
  EXPECT_TRUE(PhysicsService::Of(s).World().IsValid(hinge->Joint()));

  Json dump = DumpState(s);
  auto component = [&](const std::string& object, const std::string& type) {
    for (const Json& o : dump["objects"])
      if (o["name"] == object)
        for (const Json& c : o["components"])
          if (c["type"] == type) return c;
    return Json();
  };
  EXPECT_EQ(component("Hook", "Rigidbody")["mass"], 2.5f);
  EXPECT_EQ(component("Hook", "Rigidbody")["isKinematic"], true);
  EXPECT_EQ(component("Hook", "Rigidbody")["useGravity"], false);
  EXPECT_EQ(component("Link", "BoxCollider")["center"], Json::array({0.0f, 0.1f, 0.0f}));
  EXPECT_EQ(component("Link", "SphereCollider")["isTrigger"], true);
  EXPECT_EQ(component("Link", "CapsuleCollider")["height"], 1.5f);
  EXPECT_EQ(component("Link", "CapsuleCollider")["enabled"], false);
  EXPECT_EQ(component("Link", "CylinderCollider")["height"], 0.02f);
  EXPECT_EQ(component("Link", "HingeJoint")["connectedBody"], "Hook");
  EXPECT_EQ(component("Link", "HingeJoint")["axis"], Json::parse("[0, 0, 1]"));
  EXPECT_EQ(component("Link", "HingeJoint")["connectedAnchor"], Json::array({0.0f, -0.4f, 0.0f}));
  EXPECT_EQ(component("Officer", "CharacterMover")["radius"], 0.4f);
  EXPECT_EQ(component("Officer", "CharacterMover")["isGrounded"], false);

  struct Case {
    const char* objects;
    const char* fault;
  } faults[] = {
      {R"([{"components": [{"type": "CharacterMover", "isTrigger": true}]}])",
       "a character mover is always solid"},
      {R"([{"components": [{"type": "BoxCollider", "size": "big"}]}])", "/size: expected"},
  };
  for (const Case& c : faults) {
    std::string err;
    Json bad = Json::parse(std::string(R"({"objects": )") + c.objects + "}");
    EXPECT_FALSE(content.BuildScene(world.runtime, 0, bad, "bad.json", err)) << c.objects;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
  }
}

struct SettingsCase {
  const char* json;
  const char* error;  // empty: loads
};

TEST(PhysicsSettingsTest, LoadsGravityAndIgnoredLayerPairs) {
  LayerTable layers;
  layers.Set({"Default", "Character", "Coin"});
  PhysicsSettings s;
  std::string error;
  ASSERT_TRUE(s.Load(Json::parse(R"({"gravity": [0, -20, 0],
      "ignoreCollisions": [["Character", "Coin"]]})"),
                     layers, error))
      << error;
  EXPECT_EQ(s.gravity, (Vec3{0, -20, 0}));
  EXPECT_FALSE(s.collisions.Collides(1, 2));
  EXPECT_FALSE(s.collisions.Collides(2, 1));
  EXPECT_TRUE(s.collisions.Collides(1, 1));
  EXPECT_TRUE(s.collisions.Collides(0, 2));

  SettingsCase faults[] = {
      {R"({"gravity": "down"})", "/gravity: expected"},
      {R"({"ignoreCollisions": [["Character", "Coins"]]})",
       "/ignoreCollisions/0/1: unknown layer \"Coins\""},
      {R"({"ignoreCollisions": [["Character"]]})", "/ignoreCollisions/0: expected two layer names"},
      {R"({"ignoreCollisions": {}})", "/ignoreCollisions: expected a list"},
      {R"({"gravty": [0, 1, 0]})", "/gravty: unknown physics setting"},
  };
  for (const SettingsCase& c : faults) {
    PhysicsSettings bad;
    std::string err;
    EXPECT_FALSE(bad.Load(Json::parse(c.json), layers, err)) << c.json;
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
  }
}

// The project file's settings reach every scene's physics; a broken block is one error line
// naming the file and the path, and the defaults stay.
TEST_F(PhysicsSceneTest, ProjectSettingsReachTheScenesPhysics) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("pt-physics-" + std::to_string(::getpid()));
  fs::create_directories(root);
  std::unique_ptr<Scene> scene;
  auto open = [&](const std::string& settings) {
    std::ofstream(root / "project.json")
        << R"({"buildList": ["a.json"], "layers": ["Default", "Character", "Coin"],
               "settings": {"physics": )"
        << settings << "}}";
    Content content;
    std::string error;
    EXPECT_TRUE(content.Open(root.string(), error)) << error;
    content.Install(world.runtime);
    scene = std::make_unique<Scene>(world.runtime, 1, "S");
    return &PhysicsService::Of(*scene);
  };
  PhysicsService* p =
      open(R"({"gravity": [0, -3, 0], "ignoreCollisions": [["Character", "Coin"]]})");
  EXPECT_EQ(p->Gravity(), (Vec3{0, -3, 0}));
  EXPECT_FALSE(p->World().Collisions().Collides(1, 2));
  world.log.Clear();
  p = open(R"({"ignoreCollisions": [["Character", "Coins"]]})");
  EXPECT_EQ(world.log.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(
      world.log.Contains("project.json: /settings/physics/ignoreCollisions/0/1: unknown "
                         "layer \"Coins\""));
  EXPECT_EQ(p->Gravity(), (Vec3{0, -9.81f, 0}));
  EXPECT_TRUE(p->World().Collisions().Collides(1, 2));
  scene.reset();
  world.runtime.SetSceneFactory(nullptr);
  fs::remove_all(root);
}

}  // namespace
}  // namespace pt::test
