#include "engine/navigation/Crowd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/navigation/NavScenes.h"

namespace pt {
namespace {

using navtest::BuildingMesh;
using navtest::InsideBuilding;
using navtest::kFrame;

// The settings a following person walks with.
NavAgentParams Person(float stop = 1.0f, bool braking = true) {
  NavAgentParams p;
  p.speed = 4;
  p.acceleration = 20;
  p.radius = 0.2f;
  p.stoppingDistance = stop;
  p.autoBraking = braking;
  return p;
}

// The corners of a loop around the building, walked in order.
const Vec3 kLoop[4] = {{-6, 0, -6}, {-6, 0, 6}, {6, 0, 6}, {6, 0, -6}};

TEST(Crowd, WalksAroundTheBuildingAndStopsAtItsStoppingDistance) {
  struct Case {
    bool braking;
    float stop;
    float restMin, restMax;  // remaining distance once it stands
  } cases[] = {
      // Braking: stops right at the stopping distance.
      {true, 1.0f, 0.95f, 1.05f},
      {true, 0.01f, 0.0f, 0.06f},
      // No braking: full speed up to the stopping distance, then it brakes at its acceleration
      // (4 m/s at 20 m/s² needs 0.4 m).
      {false, 1.0f, 0.5f, 1.0f},
      {false, 1.5f, 1.0f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "braking " << c.braking << " stop " << c.stop);
    Crowd crowd(BuildingMesh());
    NavAgentParams p = Person(c.stop, c.braking);
    p.angularSpeed = 180;
    NavAgentId id = crowd.Add({-10, 0, 0}, p);
    ASSERT_TRUE(crowd.SetDestination(id, {10, 0, 0}));
    float speedAtStop = -1;  // speed when it first comes within 0.2 m of its stopping distance
    bool entered = false;
    float side = 0;  // the z of its way past the building: either way round is as short
    int frames = 0;
    for (; frames < 60 * 12 && !crowd.Arrived(id); ++frames) {
      float before = crowd.Heading(id);
      crowd.Step(kFrame);
      EXPECT_LE(std::fabs(DeltaAngle(before, crowd.Heading(id))), 180 * kFrame + 1e-3f);
      entered |= InsideBuilding(crowd.Position(id));
      if (std::fabs(crowd.Position(id).x) < 0.5f) side = crowd.Position(id).z;
      if (speedAtStop < 0 && crowd.RemainingDistance(id) <= c.stop + 0.2f) {
        speedAtStop = crowd.Velocity(id).Length();
      }
    }
    ASSERT_TRUE(crowd.Arrived(id));
    EXPECT_FALSE(entered);
    if (c.braking) {
      EXPECT_LT(speedAtStop, 0.9f * p.speed);
    } else {
      EXPECT_GT(speedAtStop, 0.95f * p.speed);
    }
    for (int i = 0; i < 60; ++i) crowd.Step(kFrame);  // let it come to rest
    EXPECT_LT(crowd.Velocity(id).Length(), 0.01f);
    EXPECT_TRUE(crowd.Arrived(id));
    float rest = crowd.RemainingDistance(id);
    EXPECT_GE(rest, c.restMin);
    EXPECT_LE(rest, c.restMax);
    EXPECT_NEAR(Distance(crowd.Position(id), {10, 0, 0}), rest, 0.05f);  // the last leg is straight
    // Past the building along one of its sides, then it looks where it walked: along the last
    // leg, from that side's far corner to the goal.
    EXPECT_GT(std::fabs(side), navtest::kBuildingHalf);
    const float h = navtest::kBuildingHalf;
    Vec3 corner{h, 0, side > 0 ? h : -h};
    Vec3 leg = Vec3{10, 0, 0} - corner;
    float along = std::atan2(leg.x, leg.z) / kDegToRad;
    EXPECT_NEAR(DeltaAngle(along, crowd.Heading(id)), 0, 30);
  }
}

TEST(Crowd, RemainingDistanceIsKnownAsSoonAsTheDestinationIs) {
  auto mesh = BuildingMesh();
  struct Case {
    const char* name;
    Vec3 start;
    Vec3 firstGoal;  // walked to for a second before the destination under test, if not zero
    Vec3 goal;
  } cases[] = {
      {"standing, far", {-10, 0, 0}, {}, {10, 0, 0}},
      {"walking, new goal far", {-10, 0, -8}, {10, 0, -8}, {8, 0, 9}},
      {"standing, goal a step ahead", {-10, 0, 0}, {}, {-9.7f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Crowd crowd(mesh);
    NavAgentId id = crowd.Add(c.start, Person(0.01f, false));
    if (c.firstGoal != Vec3{}) {
      crowd.SetDestination(id, c.firstGoal);
      for (int i = 0; i < 60; ++i) crowd.Step(kFrame);
    }
    ASSERT_TRUE(crowd.SetDestination(id, c.goal));
    NavPath path;
    ASSERT_TRUE(mesh->FindPath(crowd.Position(id), c.goal, &path));
    float first = crowd.RemainingDistance(id);
    EXPECT_NEAR(first, path.Length(), 0.1f);
    EXPECT_GT(first, 0.25f);
    // And it only shrinks from there, never dropping to 0 while the agent is on its way.
    float last = first;
    for (int i = 0; i < 5; ++i) {
      crowd.Step(kFrame);
      float now = crowd.RemainingDistance(id);
      EXPECT_GT(now, 0.0f);
      EXPECT_LE(now, last + 0.01f);
      last = now;
    }
  }
  // Without a destination, or disabled, the distance is unknown rather than 0.
  Crowd crowd(mesh);
  NavAgentId idle = crowd.Add({-10, 0, 0}, Person());
  EXPECT_EQ(crowd.RemainingDistance(idle), Crowd::kUnknown);
  crowd.SetDestination(idle, {10, 0, 0});
  crowd.SetEnabled(idle, false);
  EXPECT_EQ(crowd.RemainingDistance(idle), Crowd::kUnknown);
}

TEST(Crowd, FollowsADestinationReSetEveryFrameWithoutStalling) {
  // The leader walks round a block of the town; the follower starts across town, in a dead end
  // that points at the leader, and is given the leader's position anew every frame, as a person
  // in a line is. Walking toward the leader leads into the wall: it has to follow a real path.
  NavMeshInput in = navtest::TownScene(52);
  in.AddBox({{-12, 1, -13.5f}, {2.5f, 1, 0.5f}, {}, false});  // closes the street x = -12
  static auto town = NavMesh::Build(in);
  ASSERT_TRUE(town);
  // The block at the town's (+x, +z) corner spans 14..22; its streets run along 12 and 24.
  const Vec3 loop[4] = {{12, 0, 12}, {12, 0, 24}, {24, 0, 24}, {24, 0, 12}};
  Crowd crowd(town);
  NavAgentParams leaderParams = Person(0.01f, false);
  leaderParams.speed = 2.5f;
  NavAgentId leader = crowd.Add(loop[0], leaderParams);
  NavAgentId follower = crowd.Add({-12, 0, -15}, Person(1.0f, true));
  int corner = 1, slowFrames = 0, worstStall = 0, caughtUpAt = -1;
  float worstGap = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    crowd.SetDestination(leader, loop[corner]);
    if (crowd.RemainingDistance(leader) < 0.5f) {
      corner = (corner + 1) % 4;
      crowd.SetDestination(leader, loop[corner]);
    }
    crowd.SetDestination(follower, crowd.Position(leader));
    crowd.Step(kFrame);
    bool behind = crowd.RemainingDistance(follower) > 1.5f;
    slowFrames = behind && crowd.Velocity(follower).Length() < 0.5f ? slowFrames + 1 : 0;
    worstStall = std::max(worstStall, slowFrames);
    float gap = Distance(crowd.Position(follower), crowd.Position(leader));
    if (caughtUpAt < 0 && gap < 1.5f) caughtUpAt = frame;
    if (caughtUpAt >= 0) worstGap = std::max(worstGap, gap);
  }
  EXPECT_LT(worstStall, 10);  // never stands still while it is behind (10 frames: starting up)
  ASSERT_GE(caughtUpAt, 0);
  EXPECT_LT(caughtUpAt, 60 * 45);
  EXPECT_LT(worstGap, 1.6f);  // once caught up, it keeps about its stopping distance
}

TEST(Crowd, AgentsInAFileDoNotOverlap) {
  // Five persons follow one another behind a leader around the building, more than the crowd
  // was made for at first.
  Crowd crowd(BuildingMesh(), 4);
  NavAgentParams leaderParams = Person(0.01f, false);
  leaderParams.speed = 3;
  NavAgentId leader = crowd.Add(kLoop[0], leaderParams);
  std::vector<NavAgentId> file{leader};
  for (int i = 0; i < 5; ++i) file.push_back(crowd.Add({-9, 0, -9.0f + 0.5f * i}, Person()));
  int corner = 1, laps = 0;
  float closest = 1e9f, worstLag = 0;
  for (int frame = 0; frame < 60 * 25; ++frame) {
    crowd.SetDestination(leader, kLoop[corner]);
    if (crowd.RemainingDistance(leader) < 0.5f) {
      corner = (corner + 1) % 4;
      laps += corner == 0;
    }
    for (size_t i = 1; i < file.size(); ++i) {
      crowd.SetDestination(file[i], crowd.Position(file[i - 1]));
    }
    crowd.Step(kFrame);
    for (size_t i = 0; i < file.size(); ++i) {
      for (size_t j = i + 1; j < file.size(); ++j) {
        closest = std::min(closest, Distance(crowd.Position(file[i]), crowd.Position(file[j])));
      }
      if (i > 0 && frame > 60 * 5) {
        worstLag =
            std::max(worstLag, Distance(crowd.Position(file[i]), crowd.Position(file[i - 1])));
      }
    }
  }
  EXPECT_GE(laps, 1);
  EXPECT_GT(closest, 0.35f);  // two radii of 0.2, give or take Detour's soft collisions
  EXPECT_LT(worstLag, 2.0f);
}

TEST(Crowd, DisabledAgentStandsStillAndLeavesTheCrowd) {
  Crowd crowd(BuildingMesh());
  Vec3 spot{0, 0, -7};
  NavAgentId still = crowd.Add(spot, Person());
  crowd.SetEnabled(still, false);
  EXPECT_FALSE(crowd.SetDestination(still, {10, 0, -7}));
  // Another agent walks straight through its place: nobody is there to go around.
  NavAgentId walker = crowd.Add({-10, 0, -7}, Person(0.01f));
  crowd.SetDestination(walker, {10, 0, -7});
  float nearest = 1e9f;
  for (int i = 0; i < 60 * 8; ++i) {
    crowd.Step(kFrame);
    nearest = std::min(nearest, Distance(crowd.Position(walker), spot));
  }
  EXPECT_TRUE(crowd.Arrived(walker));
  EXPECT_LT(nearest, 0.05f);
  EXPECT_EQ(crowd.Position(still), spot);
  EXPECT_EQ(crowd.Velocity(still), Vec3{});
  EXPECT_FALSE(crowd.OnNavMesh(still));

  // Moved into the building's wall while disabled, it comes back on the nearest street point.
  crowd.Warp(still, {0, 0, -3.5f});
  crowd.SetEnabled(still, true);
  ASSERT_TRUE(crowd.OnNavMesh(still));
  Vec3 placed = crowd.Position(still);
  EXPECT_NEAR(placed.x, 0, 0.05f);
  EXPECT_NEAR(placed.z, -4.2f, 0.1f);
  EXPECT_TRUE(crowd.SetDestination(still, {0, 0, -10}));
}

TEST(Crowd, NothingMovesAtTimeStepZero) {
  Crowd crowd(BuildingMesh());
  NavAgentId a = crowd.Add({-10, 0, 0}, Person());
  NavAgentId b = crowd.Add({-10, 0, 0.1f}, Person());  // overlapping: would be pushed apart
  crowd.SetDestination(a, {10, 0, 0});
  crowd.Step(kFrame);
  Vec3 pa = crowd.Position(a), pb = crowd.Position(b);
  for (int i = 0; i < 10; ++i) crowd.Step(0);
  EXPECT_EQ(crowd.Position(a), pa);
  EXPECT_EQ(crowd.Position(b), pb);
}

TEST(Crowd, StaleHandlesDoNothing) {
  Crowd crowd(BuildingMesh());
  NavAgentId gone = crowd.Add({-10, 0, 0}, Person());
  crowd.Remove(gone);
  NavAgentId reused = crowd.Add({10, 0, 0}, Person());
  EXPECT_EQ(reused.slot, gone.slot);
  EXPECT_FALSE(crowd.Contains(gone));
  EXPECT_FALSE(crowd.SetDestination(gone, {0, 0, 10}));
  crowd.Remove(gone);
  EXPECT_TRUE(crowd.Contains(reused));
  EXPECT_EQ(crowd.Count(), 1);

  // Without a navmesh agents exist but never walk.
  Crowd empty(nullptr);
  NavAgentId lost = empty.Add({0, 0, 0}, Person());
  EXPECT_FALSE(empty.OnNavMesh(lost));
  EXPECT_FALSE(empty.SetDestination(lost, {1, 0, 0}));
  empty.Step(kFrame);
}

}  // namespace
}  // namespace pt
