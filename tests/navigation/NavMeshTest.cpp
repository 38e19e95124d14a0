#include "engine/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/navigation/NavScenes.h"

namespace pt {
namespace {

using navtest::BuildingMesh;
using navtest::BuildingScene;
using navtest::InsideBuilding;

// Every segment of the path stays out of the building (sampled every 5 cm).
bool PathAvoidsBuilding(const NavPath& path) {
  for (size_t i = 1; i < path.corners.size(); ++i) {
    Vec3 a = path.corners[i - 1], b = path.corners[i];
    int steps = static_cast<int>(Distance(a, b) / 0.05f) + 1;
    for (int s = 0; s <= steps; ++s) {
      if (InsideBuilding(Lerp(a, b, static_cast<float>(s) / steps))) return false;
    }
  }
  return true;
}

TEST(NavMesh, PathGoesAroundTheBuilding) {
  auto mesh = BuildingMesh();
  ASSERT_TRUE(mesh);
  NavPath path;
  ASSERT_TRUE(mesh->FindPath({-10, 0, 0}, {10, 0, 0}, &path));
  EXPECT_FALSE(path.partial);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -10, 0.05f);
  EXPECT_NEAR(path.corners.back().x, 10, 0.05f);
  // Around a corner of the block: longer than the straight 20 m, far shorter than the long way.
  EXPECT_GT(path.Length(), 20.5f);
  EXPECT_LT(path.Length(), 24.0f);
  EXPECT_TRUE(PathAvoidsBuilding(path));
  // Positions read back on the ground, not on the navmesh's raised surface.
  for (Vec3 c : path.corners) EXPECT_NEAR(c.y, 0, 0.02f);
}

TEST(NavMesh, GroundIsWalkableWhicheverWayItIsWound) {
  for (bool flipped : {false, true}) {
    NavMeshInput in;
    Vec3 a{-5, 0, -5}, b{-5, 0, 5}, c{5, 0, 5}, d{5, 0, -5};
    if (flipped) {
      in.AddGroundQuad(d, c, b, a);
    } else {
      in.AddGroundQuad(a, b, c, d);
    }
    auto mesh = NavMesh::Build(in);
    ASSERT_TRUE(mesh) << "flipped " << flipped;
    NavPath path;
    EXPECT_TRUE(mesh->FindPath({-3, 0, -3}, {3, 0, 3}, &path)) << "flipped " << flipped;
  }
}

TEST(NavMesh, NeitherRoofsNorInsidesOfBoxesAreWalkable) {
  auto mesh = BuildingMesh();
  Vec3 nearest;
  // Nothing on the roof nor under it: the point nearest the middle of the block is on the street.
  ASSERT_TRUE(mesh->FindNearest({0, 3, 0}, &nearest, {6, 4, 6}));
  EXPECT_FALSE(InsideBuilding(nearest, -0.1f));
  EXPECT_NEAR(nearest.y, 0, 0.05f);
}

TEST(NavMesh, OfficerOnlyBarriersAreLeftOut) {
  // A wall right across the square: solid, it cuts the square in two; officer-only, agents pass.
  struct Case {
    bool officerOnly;
    bool partial;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    NavMeshInput in;
    in.AddGroundRect({0, 0, 0}, {20, 20});
    in.AddBox({{0, 1, 0}, {0.25f, 1, 10.5f}, {}, c.officerOnly});
    auto mesh = NavMesh::Build(in);
    ASSERT_TRUE(mesh);
    NavPath path;
    ASSERT_TRUE(mesh->FindPath({-5, 0, 0}, {5, 0, 0}, &path));
    EXPECT_EQ(path.partial, c.partial) << "officerOnly " << c.officerOnly;
    if (!c.partial) {
      EXPECT_NEAR(path.Length(), 10, 0.05f);
    }
  }
}

TEST(NavMesh, RotatedBoxesBlockTheirOwnFootprint) {
  // A long thin wall turned 90 degrees about y runs along x, so it blocks a walk along z.
  NavMeshInput in;
  in.AddGroundRect({0, 0, 0}, {20, 20});
  in.AddBox({{0, 1, 0}, {0.25f, 1, 10.5f}, Quat::Euler(0, 90, 0), false});
  auto mesh = NavMesh::Build(in);
  ASSERT_TRUE(mesh);
  NavPath across, along;
  ASSERT_TRUE(mesh->FindPath({0, 0, -5}, {0, 0, 5}, &across));
  ASSERT_TRUE(mesh->FindPath({-5, 0, 3}, {5, 0, 3}, &along));
  EXPECT_TRUE(across.partial);
  EXPECT_FALSE(along.partial);
}

TEST(NavMesh, SecondBuildOfTheSameInputComesFromMemory) {
  NavMesh::ClearMemoryCache();
  NavBuildInfo cold, warm, other;
  NavMeshInput in = BuildingScene();
  auto a = NavMesh::Build(in, {}, &cold);
  auto b = NavMesh::Build(in, {}, &warm);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(cold.fromMemoryCache);
  EXPECT_TRUE(warm.fromMemoryCache);
  EXPECT_EQ(warm.polygons, cold.polygons);
  EXPECT_NE(a.get(), b.get());  // each scene owns its mesh
  // Any change to what the mesh is made of is a different key.
  in.boxes[0].center.x += 0.5f;
  NavMesh::Build(in, {}, &other);
  EXPECT_FALSE(other.fromMemoryCache);
  // An officer-only barrier is not part of the mesh, so it is the same key.
  NavMeshInput withBarrier = BuildingScene();
  withBarrier.AddBox({{9, 1, 0}, {0.2f, 1, 3}, {}, true});
  EXPECT_EQ(withBarrier.Hash(), BuildingScene().Hash());
}

TEST(NavMesh, DiskCacheSurvivesTheProcessAndRecoversFromDamage) {
  auto folder =
      std::filesystem::temp_directory_path() /
      ("pt-navcache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(folder);
  NavMeshInput in = BuildingScene();
  NavBuildInfo info;

  NavMesh::ClearMemoryCache();
  ASSERT_TRUE(NavMesh::Build(in, folder.string(), &info));
  EXPECT_FALSE(info.fromDiskCache);
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  auto file = std::filesystem::directory_iterator(folder)->path();

  NavMesh::ClearMemoryCache();  // as if the game had been restarted
  auto fromDisk = NavMesh::Build(in, folder.string(), &info);
  ASSERT_TRUE(fromDisk);
  EXPECT_TRUE(info.fromDiskCache);
  NavPath path;
  EXPECT_TRUE(fromDisk->FindPath({-10, 0, 0}, {10, 0, 0}, &path));

  // A damaged file is rebuilt over, never trusted.
  for (auto damage : {0, 1}) {
    NavMesh::ClearMemoryCache();
    if (damage == 0) {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(100);
      f.put('\x5a').put('\x5a').put('\x5a');
    } else {
      std::filesystem::resize_file(file, 50);
    }
    auto rebuilt = NavMesh::Build(in, folder.string(), &info);
    ASSERT_TRUE(rebuilt) << "damage " << damage;
    EXPECT_FALSE(info.fromDiskCache) << "damage " << damage;
    EXPECT_TRUE(rebuilt->FindPath({-10, 0, 0}, {10, 0, 0}, &path));
  }
  NavMesh::ClearMemoryCache();
  NavMesh::Build(in, folder.string(), &info);
  EXPECT_TRUE(info.fromDiskCache);  // the rebuild wrote a good file again
  std::filesystem::remove_all(folder);
}

TEST(NavMesh, InputWithoutGroundBuildsNothing) {
  LogCapture log;
  NavMeshInput onlyBoxes;
  onlyBoxes.AddBox({{0, 1, 0}, {1, 1, 1}, {}, false});
  NavMeshInput badIndices;
  badIndices.vertices = {{0, 0, 0}, {1, 0, 0}};
  badIndices.triangles = {0, 1, 7};
  for (const NavMeshInput* in : {&onlyBoxes, &badIndices}) {
    NavBuildInfo info;
    EXPECT_EQ(NavMesh::Build(*in, {}, &info), nullptr);
    EXPECT_FALSE(info.ok);
  }
  EXPECT_TRUE(log.Contains("no ground"));
  EXPECT_TRUE(log.Contains("malformed"));
}

}  // namespace
}  // namespace pt
