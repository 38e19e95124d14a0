// Navigation agents in a running scene: the navmesh built at load from the scene's ground and
// obstacles, agents moving their objects after the sequences, disabled agents, time scale 0,
// and every field through content and the state dump.

#include "engine/navigation/NavAgent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/NavigationService.h"
#include "tests/navigation/NavScenes.h"
#include "tests/support/World.h"

namespace pt {
namespace {

using navtest::InsideBuilding;

// The patrol loop of an innocent suspect: the destination re-set every frame, the next waypoint
// once less than 0.5 of path remains.
class TestPatrol : public Component {
  PT_COMPONENT(TestPatrol)
 public:
  std::vector<Ref<SceneObject>> points;
  int destPoint = 0;
  std::vector<int> visited;  // each waypoint as it is left behind

  static void Reflect(TypeBuilder<TestPatrol>& t) {
    t.Field("points", &TestPatrol::points).Field("destPoint", &TestPatrol::destPoint);
  }

 protected:
  void OnTick() override {
    auto* agent = Object().GetComponent<NavAgent>();
    agent->SetDestination(points[destPoint]->Position());
    if (agent->RemainingDistance() < 0.5f) {
      visited.push_back(destPoint);
      destPoint = (destPoint + 1) % static_cast<int>(points.size());
      agent->SetDestination(points[destPoint]->Position());
    }
  }
};

// The building scene of the crowd tests, made of scene objects.
void BuildTown(Scene& s) {
  s.CreateObject("Ground").AddComponent<NavSurface>().size = {30, 30};
  SceneObject& building = s.CreateObject("Building");
  building.SetPosition({0, 1.5f, 0});
  building.AddComponent<NavObstacle>().size = {8, 3, 8};
}

NavAgent& AddPerson(Scene& s, const char* name, Vec3 at) {
  SceneObject& o = s.CreateObject(name);
  o.SetPosition(at);
  NavAgent& agent = o.AddComponent<NavAgent>();
  agent.params.radius = 0.2f;
  agent.params.acceleration = 20;
  agent.params.speed = 4;
  return agent;
}

class NavAgents : public testing::Test {
 protected:
  test::World world;
};

TEST_F(NavAgents, PatrolVisitsItsFourWaypointsInOrder) {
  TestPatrol* patrol = nullptr;
  world.Load([&](Scene& s) {
    BuildTown(s);
    SceneObject& route = s.CreateObject("Path1");
    const Vec3 corners[4] = {{-6, 0, -6}, {-6, 0, 6}, {6, 0, 6}, {6, 0, -6}};
    NavAgent& agent = AddPerson(s, "Innocent", {-6, 0, -9});
    agent.params.speed = 2;
    agent.params.autoBraking = false;
    agent.params.stoppingDistance = 0.01f;
    patrol = &agent.Object().AddComponent<TestPatrol>();
    for (Vec3 c : corners) {
      SceneObject& point = s.CreateObject("Point", &route);
      point.SetPosition(c);
      patrol->points.push_back(Ref<SceneObject>(point));
    }
  });
  SceneObject* person = world.scene().Find("Innocent");
  bool entered = false;
  for (int i = 0; i < 60 * 28 && patrol->visited.size() < 5; ++i) {
    world.Step();
    entered |= InsideBuilding(person->Position());
  }
  EXPECT_EQ(patrol->visited, (std::vector<int>{0, 1, 2, 3, 0}));
  EXPECT_FALSE(entered);
  // Half-way down the next side it walks at its speed and faces where it walks.
  world.Step(120);
  auto* agent = person->GetComponent<NavAgent>();
  Vec3 v = agent->Velocity();
  EXPECT_NEAR(v.Length(), 2, 0.1f);
  Vec3 facing = person->Forward();
  EXPECT_GT(Dot(facing, v.Normalized()), 0.95f);
}

TEST_F(NavAgents, DisabledAgentKeepsItsPlaceInTheScene) {
  world.Load([&](Scene& s) {
    BuildTown(s);
    AddPerson(s, "Waiting", {0, 0, -7}).SetEnabled(false);
    AddPerson(s, "Walker", {-10, 0, -7}).params.stoppingDistance = 0.01f;
  });
  SceneObject* waiting = world.scene().Find("Waiting");
  SceneObject* walker = world.scene().Find("Walker");
  auto* walkerAgent = walker->GetComponent<NavAgent>();
  auto* waitingAgent = waiting->GetComponent<NavAgent>();
  EXPECT_FALSE(waitingAgent->SetDestination({10, 0, -7}));
  ASSERT_TRUE(walkerAgent->SetDestination({10, 0, -7}));
  // The walker goes straight through the disabled agent's place, which does not move.
  float closest = 1e9f;
  for (int i = 0; i < 60 * 7; ++i) {
    world.Step();
    closest = std::min(closest, Distance(walker->Position(), waiting->Position()));
  }
  EXPECT_LT(closest, 0.05f);
  EXPECT_EQ(waiting->Position(), (Vec3{0, 0, -7}));
  EXPECT_EQ(waitingAgent->RemainingDistance(), Crowd::kUnknown);
  EXPECT_NEAR(walker->Position().x, 10, 0.05f);

  // Disabled half-way, the walker stays where it stopped, its object untouched.
  walkerAgent->SetDestination({-10, 0, -7});
  world.Step(60);
  walkerAgent->SetEnabled(false);
  Vec3 stopped = walker->Position();
  world.Step(60);
  EXPECT_EQ(walker->Position(), stopped);
  EXPECT_EQ(walkerAgent->Velocity(), Vec3{});

  // Put inside the building while disabled, it comes back on the nearest street point, and
  // only walks once it is told where to.
  walker->SetPosition({0, 0, -3.5f});
  walkerAgent->SetEnabled(true);
  EXPECT_TRUE(walkerAgent->OnNavMesh());
  EXPECT_NEAR(walker->Position().z, -4.2f, 0.1f);
  Vec3 placed = walker->Position();
  world.Step(30);
  // The crowd settles it on the navmesh to within a rounding error, no more.
  EXPECT_LT(Distance(walker->Position(), placed), 1e-4f);
}

TEST_F(NavAgents, StandStillAtTimeScaleZero) {
  world.Load([&](Scene& s) {
    BuildTown(s);
    AddPerson(s, "Walker", {-10, 0, 0}).SetDestination({10, 0, 0});
  });
  SceneObject* walker = world.scene().Find("Walker");
  world.Step(30);
  Vec3 before = walker->Position();
  EXPECT_GT(Distance(before, {-10, 0, 0}), 0.5f);  // the destination set at load was kept
  world.runtime.SetTimeScale(0);
  world.Step(30);
  EXPECT_EQ(walker->Position(), before);
  world.runtime.SetTimeScale(1);
  world.Step();
  EXPECT_NE(walker->Position(), before);
}

TEST_F(NavAgents, ASceneLoadedAgainTakesItsNavmeshFromTheCache) {
  world.Load(BuildTown);
  ASSERT_TRUE(world.scene().Service<NavigationService>().Mesh());
  world.Load(BuildTown, 2);
  NavigationService& nav = world.scene().Service<NavigationService>();
  ASSERT_TRUE(nav.Mesh());
  EXPECT_TRUE(nav.BuildInfo().fromMemoryCache);
  NavPath path;
  EXPECT_TRUE(nav.FindPath({-10, 0, 0}, {10, 0, 0}, &path));
  EXPECT_GT(path.Length(), 20.5f);
}

TEST_F(NavAgents, GameCodeMovingTheObjectMovesTheAgent) {
  world.Load([&](Scene& s) {
    BuildTown(s);
    AddPerson(s, "Walker", {-10, 0, 0}).SetDestination({10, 0, 0});
  });
  SceneObject* walker = world.scene().Find("Walker");
  world.Step(10);
  walker->SetPosition({10, 0, 8});  // teleported by game code, the destination kept
  world.Step();
  EXPECT_LT(Distance(walker->Position(), {10, 0, 8}), 0.2f);
  float remaining = walker->GetComponent<NavAgent>()->RemainingDistance();
  EXPECT_NEAR(remaining, 8, 0.3f);
}

TEST_F(NavAgents, FieldsLoadFromContentAndAppearInTheStateDump) {
  Content content;
  std::string error;
  auto scene = content.BuildScene(world.runtime, 1, Json::parse(R"({"name": "Nav", "objects": [
      {"name": "Ground", "components": [{"type": "NavSurface", "size": [30, 30]}]},
      {"name": "Block", "position": [0, 1.5, 0],
       "components": [{"type": "NavObstacle", "size": [8, 3, 8]}]},
      {"name": "Barrier", "position": [-10, 1, 0], "active": false,
       "components": [{"type": "NavObstacle", "size": [0.5, 2, 30], "moverOnly": true}]},
      {"name": "Person", "position": [-12, 0, 0], "components": [{"type": "NavAgent",
        "speed": 3, "acceleration": 12, "angularSpeed": 360, "radius": 0.3, "height": 1.8,
        "stoppingDistance": 0.5, "autoBraking": false, "obstacleAvoidance": 1,
        "destination": [10, 0, 0]}]}
  ]})"),
                                  "nav.json", error);
  ASSERT_TRUE(scene) << error;
  world.runtime.SetSceneFactory([&](Runtime&, int) { return std::move(scene); });
  ASSERT_TRUE(world.runtime.LoadSceneNow(1));
  auto* agent = world.scene().Find("Person")->GetComponent<NavAgent>();
  EXPECT_EQ(agent->params.speed, 3);
  EXPECT_EQ(agent->params.acceleration, 12);
  EXPECT_EQ(agent->params.angularSpeed, 360);
  EXPECT_EQ(agent->params.radius, 0.3f);
  EXPECT_EQ(agent->params.height, 1.8f);
  EXPECT_EQ(agent->params.stoppingDistance, 0.5f);
  EXPECT_FALSE(agent->params.autoBraking);
  EXPECT_EQ(agent->params.avoidance, 1);
  // Walks to the loaded destination, through the mover-only barrier of an unrevealed area.
  float remaining = agent->RemainingDistance();
  EXPECT_GT(remaining, 22);
  EXPECT_LT(remaining, 25);
  world.Step(60);
  EXPECT_GT(agent->Object().Position().x, -10);

  Json dump = DumpState(world.scene());
  const Json* fields = nullptr;
  for (const Json& o : dump["objects"]) {
    if (o["name"] == "Person") fields = &o["components"][0];
  }
  ASSERT_TRUE(fields);
  for (const char* name :
       {"speed", "acceleration", "angularSpeed", "radius", "height", "stoppingDistance",
        "autoBraking", "obstacleAvoidance", "destination", "remainingDistance", "velocity"}) {
    EXPECT_TRUE(fields->contains(name)) << name;
  }
  EXPECT_EQ((*fields)["destination"], Json::parse("[10, 0, 0]"));
  Vec3 velocity{(*fields)["velocity"][0], (*fields)["velocity"][1], (*fields)["velocity"][2]};
  EXPECT_NEAR(velocity.Length(), 3, 0.1f);
  EXPECT_NEAR((*fields)["remainingDistance"].get<float>(), remaining - 3 * 1 + 0.4f, 1.0f);
  // A copy carries the settings, as the spawns of a template do.
  SceneObject* copy = world.scene().Spawn(agent->Object());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetComponent<NavAgent>()->params, agent->params);

  // A wrong type is a content error naming the field.
  auto bad = content.BuildScene(world.runtime, 2, Json::parse(R"({"objects": [{"name": "P",
      "components": [{"type": "NavAgent", "destination": "home"}]}]})"),
                                "bad.json", error);
  EXPECT_FALSE(bad);
  EXPECT_NE(error.find("destination"), std::string::npos) << error;
}

}  // namespace
}  // namespace pt
