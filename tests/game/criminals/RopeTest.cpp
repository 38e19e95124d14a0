#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/HingeJoint.h"
#include "game/criminals/Chain.h"
#include "game/criminals/ChainEnemy.h"
#include "game/criminals/EmojiHandler.h"
#include "game/criminals/EnemyMovement.h"
#include "game/criminals/Rope.h"
#include "game/criminals/Weight.h"
#include "game/state/GameManager.h"
#include "tests/support/ContentWorld.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// The officer and a hireling with their weights, both lines, and persons standing in a file
// behind the officer, each with a weight and an unbuilt rope from the content.
class Ropes : public testing::Test {
 protected:
  void SetUp() override {
    Template weight = cw.Get("weight"), rope = cw.Get("rope");
    cw.Load([=](Scene& s) {
      s.CreateObject("GameManager").AddComponent<GameManager>().ropeClone = rope;
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      s.Spawn(weight, &officer);
      SceneObject& hireling = s.CreateObject("Hireling");
      hireling.SetTag("Hireling");
      hireling.SetPosition({6, 0, 0});
      s.Spawn(weight, &hireling);
      s.CreateObject("Line").SetTag("Criminals");
      s.CreateObject("HirelingLine").SetTag("Criminals (Hireling)");
      for (int i = 0; i < 4; ++i) {
        SceneObject& p = s.CreateObject("P" + std::to_string(i));
        p.SetPosition({i < 2 ? 0.0f : 6.0f, 0, -1.2f * float(i % 2 + 1)});
        p.AddComponent<EmojiHandler>().isCriminal = true;
        p.AddComponent<EnemyMovement>();
        p.AddComponent<ChainEnemy>();
        s.CreateObject("Model", &p);
        s.CreateObject("Zbam", &p);
        s.Spawn(weight, &p);
        s.Spawn(rope, &p);
      }
    });
    cw.world.Step();
  }
  SceneObject& Obj(const std::string& name) { return *cw.scene().Find(name); }
  ChainEnemy& Person(const std::string& name) { return *Obj(name).GetComponent<ChainEnemy>(); }
  Weight& WeightOf(const std::string& name) { return *Obj(name).GetComponentInChildren<Weight>(); }
  // What the arrest does once the person is caught.
  void Arrest(const std::string& name, SceneObject* hireling = nullptr) {
    Obj(name).GetComponent<EnemyMovement>()->FindTargetAndFollow(hireling);
    Person(name).ChainThisEnemy(hireling);
  }
  std::vector<HingeJoint*> Joints(Weight& w) {
    std::vector<HingeJoint*> out;
    w.Object().GetComponents(out);
    return out;
  }
  // Link k of a person's rope; the rope's object holds the hook first, then the links.
  SceneObject& Link(const std::string& name, int k) {
    return *Person(name).rope->Object().Child(1 + k);
  }
  static Rigidbody* Body(SceneObject& o) { return o.GetComponent<Rigidbody>(); }
  // The worst gap between the two ends of any joint on these links and weights.
  static float WorstJointGap(const std::vector<HingeJoint*>& joints) {
    float worst = 0;
    for (HingeJoint* j : joints) {
      if (!j->connectedBody) continue;
      Vec3 a = j->Object().TransformPoint(j->anchor);
      Vec3 b = j->connectedBody->Object().TransformPoint(j->connectedAnchor);
      worst = std::max(worst, Distance(a, b));
    }
    return worst;
  }

  test::ContentWorld cw;
};

TEST_F(Ropes, EachOfTheOfficersLineIsTiedToTheOneAheadWithNineLinks) {
  Arrest("P0");
  Arrest("P1");
  EXPECT_EQ(Person("P0").weigth.Get(), &WeightOf("Officer"));
  EXPECT_EQ(Person("P1").weigth.Get(), &WeightOf("P0"));
  for (const char* name : {"P0", "P1"}) {
    SCOPED_TRACE(name);
    Rope& rope = *Person(name).rope;
    ASSERT_EQ(rope.Object().ChildCount(), 1 + Rope::kLinks);
    for (int k = 0; k < Rope::kLinks; ++k) {
      auto* joint = Link(name, k).GetComponent<HingeJoint>();
      Rigidbody* prev = k == 0 ? rope.hook.Get() : Body(Link(name, k - 1));
      EXPECT_EQ(joint->connectedBody.Get(), prev) << k;
      EXPECT_NE(Link(name, k).GetComponent<Chain>()->rb.Get(), nullptr);
    }
  }
  // The last link is also held by the weight ahead, one new joint per rope.
  for (auto [ahead, behind] : {std::pair{"Officer", "P0"}, std::pair{"P0", "P1"}}) {
    auto joints = Joints(WeightOf(ahead));
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_EQ(joints[0]->connectedBody.Get(), Body(Link(behind, 8)));
    EXPECT_FALSE(joints[0]->autoConfigureConnectedAnchor);
    EXPECT_EQ(joints[0]->anchor, Vec3::Zero());
    EXPECT_EQ(joints[0]->connectedAnchor, Vec3::Zero());
  }
  // Tied once: a second call builds nothing more.
  Person("P0").ChainThisEnemy(nullptr);
  EXPECT_EQ(Person("P0").rope->Object().ChildCount(), 1 + Rope::kLinks);

  // The rope hangs together and above the ground while the file walks on.
  std::vector<HingeJoint*> joints;
  cw.scene().FindAll(joints);
  ASSERT_EQ(joints.size(), 2u * (Rope::kLinks + 1));
  cw.world.Step(120);
  EXPECT_LT(WorstJointGap(joints), 0.03f);
  for (int frame = 0; frame < 120; ++frame) {
    for (const char* name : {"Officer", "P0", "P1"}) {
      SceneObject& o = Obj(name);
      o.SetPosition(o.Position() + Vec3{0, 0, 0.02f});
    }
    cw.world.Step();
  }
  EXPECT_LT(WorstJointGap(joints), 0.05f);
  for (int k = 0; k < Rope::kLinks; ++k) {
    Vec3 p = Link("P1", k).Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_GE(p.y, 0.05f);
  }
}

TEST_F(Ropes, TheFrontOfTheHirelingsLineIsTiedToTheHireling) {
  Arrest("P2", &Obj("Hireling"));
  Arrest("P3", &Obj("Hireling"));
  EXPECT_EQ(Person("P2").weigth.Get(), &WeightOf("Hireling"));
  EXPECT_EQ(Person("P3").weigth.Get(), &WeightOf("P2"));
  EXPECT_EQ(Joints(WeightOf("Hireling")).size(), 1u);
  EXPECT_TRUE(Joints(WeightOf("Officer")).empty());
}

TEST_F(Ropes, TyingIsSkippedWithoutARopeOrAWeightAhead) {
  // No weight at the officer: P0's rope stays unbuilt.
  cw.scene().Destroy(WeightOf("Officer").Object());
  Arrest("P0");
  EXPECT_FALSE(Person("P0").weigth);
  EXPECT_FALSE(Person("P0").rope->IsBuilt());
  // No rope on P1: his weight ahead is noted and nothing is built.
  cw.scene().Destroy(Person("P1").Object().GetComponentInChildren<Rope>()->Object());
  Arrest("P1");
  EXPECT_EQ(Person("P1").weigth.Get(), &WeightOf("P0"));
  EXPECT_FALSE(Person("P1").rope);
  EXPECT_TRUE(Joints(WeightOf("P0")).empty());
  for (const LogLine& l : cw.world.log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(Ropes, AReleasedPersonGetsAFreshRopeForHisNextArrest) {
  Arrest("P0");
  Ref<Rope> first = Person("P0").rope;
  Ref<SceneObject> firstLink(Link("P0", 0));
  // The trial releases him: his rope goes, a fresh one is fitted as his fourth child, and he
  // leaves the line for his route.
  SceneObject& p0 = Obj("P0");
  p0.SetParent(nullptr);
  cw.scene().Destroy(first->Object());
  SceneObject* fresh = cw.scene().Spawn(cw.scene().FindFirst<GameManager>()->ropeClone, &p0);
  fresh->SetLocalPosition({0, 0.8f, 0});
  fresh->SetSiblingIndex(3);
  cw.world.Step();
  EXPECT_FALSE(firstLink);
  EXPECT_FALSE(Person("P0").rope);  // the old rope reads as none
  Arrest("P0");
  ASSERT_TRUE(Person("P0").rope);
  EXPECT_EQ(&Person("P0").rope->Object(), fresh);
  EXPECT_EQ(fresh->ChildCount(), 1 + Rope::kLinks);
  // The old rope's hinge on the officer's weight went with it; the new rope has its own.
  auto joints = Joints(WeightOf("Officer"));
  ASSERT_EQ(joints.size(), 1u);
  EXPECT_EQ(joints[0]->connectedBody.Get(), Body(Link("P0", 8)));
  cw.world.Step(60);
  EXPECT_LT(WorstJointGap(joints), 0.03f);
}

TEST_F(Ropes, AConvictDestroyedWithHisRopeLeavesNoHingeOnTheWeightAhead) {
  Arrest("P0");
  Arrest("P1");
  ASSERT_EQ(Joints(WeightOf("P0")).size(), 1u);
  ASSERT_EQ(Joints(WeightOf("Officer")).size(), 1u);
  cw.scene().Destroy(Obj("P1"));
  cw.world.Step();
  EXPECT_TRUE(Joints(WeightOf("P0")).empty());
  EXPECT_EQ(Joints(WeightOf("Officer")).size(), 1u);
}

TEST_F(Ropes, ALinkBelowTheGroundIsPutBackInPlaceOnTheNextFrame) {
  SceneObject& link = *cw.scene().Spawn(cw.Get("rope_link"), {}, Quat());
  link.GetComponent<HingeJoint>()->SetEnabled(false);  // loose, and weightless
  Body(link)->useGravity = false;
  struct Case {
    float y, expected;
  } cases[] = {{-0.5f, 0.1f}, {0.05f, 0.1f}, {0.1f, 0.1f}, {0.3f, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    Body(link)->SetPosition({1.25f, c.y, -2.5f});
    cw.world.Step();
    EXPECT_EQ(link.Position(), (Vec3{1.25f, c.expected, -2.5f}));
  }
}

// Every person a player can meet is tied when arrested: in every scene of the build (the lands
// not yet bought included) and in every template that holds persons, each person carries his
// chain, a rope and a weight. The bare criminal and innocent are the pieces those are built from.
TEST(PersonContent, EveryPersonCarriesHisChainRopeAndWeight) {
  test::ContentScenes game;
  test::GameWorld& world = game.world;
  std::string error;
  auto check = [](SceneObject& root, const std::string& where) {
    root.ForEachInTree([&](SceneObject& o) {
      if (!o.GetComponent<EnemyMovement>()) return;
      bool rope = false, weight = false;
      for (SceneObject* child : o.Children()) {
        rope = rope || child->GetComponent<Rope>();
        weight = weight || child->GetComponent<Weight>();
      }
      EXPECT_TRUE(o.GetComponent<ChainEnemy>() && rope && weight)
          << where << ": " << o.Name() << " lacks his chain, rope or weight";
    });
  };
  for (int index = 1; index < game.content.SceneCount(); ++index) {
    ASSERT_TRUE(world.runtime.LoadSceneNow(index)) << index;
    for (SceneObject* root : world.scene().Roots()) check(*root, "scene " + std::to_string(index));
  }
  int templates = 0;
  for (const auto& file : std::filesystem::directory_iterator(PT_SOURCE_DIR "/content/templates")) {
    std::string name = file.path().stem().string();
    if (name == "criminal" || name == "innocent") continue;
    Template t = world.runtime.FindTemplate(name, error);
    ASSERT_TRUE(t) << error;
    if (SceneObject* copy = world.scene().Spawn(t)) check(*copy, name), ++templates;
  }
  EXPECT_GT(templates, 10);
}

}  // namespace
}  // namespace pt
