#include "engine/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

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

TEST(NavMesh, MoverOnlyBarriersAreLeftOut) {
  // A wall right across the square: solid, it cuts the square in two; mover-only, agents pass.
  struct Case {
    bool moverOnly;
    bool partial;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    NavMeshInput in;
    in.AddGroundRect({0, 0, 0}, {20, 20});
    in.AddBox({{0, 1, 0}, {0.25f, 1, 10.5f}, {}, c.moverOnly});
    auto mesh = NavMesh::Build(in);
    ASSERT_TRUE(mesh);
    NavPath path;
    ASSERT_TRUE(mesh->FindPath({-5, 0, 0}, {5, 0, 0}, &path));
    EXPECT_EQ(path.partial, c.partial) << "moverOnly " << c.moverOnly;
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
  NavMeshCache cache;
  NavBuildInfo cold, warm, other;
  NavMeshInput in = BuildingScene();
  auto a = NavMesh::Build(in, &cache, &cold);
  auto b = NavMesh::Build(in, &cache, &warm);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(cold.fromMemoryCache);
  EXPECT_TRUE(warm.fromMemoryCache);
  EXPECT_EQ(warm.polygons, cold.polygons);
  EXPECT_NE(a.get(), b.get());  // each scene owns its mesh
  // Any change to what the mesh is made of is a different key.
  in.boxes[0].center.x += 0.5f;
  NavMesh::Build(in, &cache, &other);
  EXPECT_FALSE(other.fromMemoryCache);
  // A mover-only barrier is not part of the mesh, so it is the same key.
  NavMeshInput withBarrier = BuildingScene();
  withBarrier.AddBox({{9, 1, 0}, {0.2f, 1, 3}, {}, true});
  EXPECT_EQ(withBarrier.Hash(), BuildingScene().Hash());
}

namespace {

std::filesystem::path TempFolder(const char* name) {
  auto folder =
      std::filesystem::temp_directory_path() /
      (std::string(name) + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  return folder;
}

// A fresh runtime's cache over the given folder: nothing in memory.
NavMeshCache Restarted(const std::filesystem::path& folder) {
  NavMeshCache cache;
  cache.folder = folder.string();
  return cache;
}

}  // namespace

TEST(NavMesh, DiskCacheSurvivesTheProcessAndRecoversFromDamage) {
  auto folder = TempFolder("pt-navcache");
  NavMeshInput in = BuildingScene();
  NavBuildInfo info;

  NavMeshCache first = Restarted(folder);
  ASSERT_TRUE(NavMesh::Build(in, &first, &info));
  EXPECT_FALSE(info.fromDiskCache);
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  auto file = std::filesystem::directory_iterator(folder)->path();

  NavMeshCache second = Restarted(folder);  // as if the game had been restarted
  auto fromDisk = NavMesh::Build(in, &second, &info);
  ASSERT_TRUE(fromDisk);
  EXPECT_TRUE(info.fromDiskCache);
  NavPath path;
  EXPECT_TRUE(fromDisk->FindPath({-10, 0, 0}, {10, 0, 0}, &path));

  // A damaged file is rebuilt over, never trusted.
  for (auto damage : {0, 1}) {
    NavMeshCache cache = Restarted(folder);
    if (damage == 0) {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(100);
      f.put('\x5a').put('\x5a').put('\x5a');
    } else {
      std::filesystem::resize_file(file, 50);
    }
    auto rebuilt = NavMesh::Build(in, &cache, &info);
    ASSERT_TRUE(rebuilt) << "damage " << damage;
    EXPECT_FALSE(info.fromDiskCache) << "damage " << damage;
    EXPECT_TRUE(rebuilt->FindPath({-10, 0, 0}, {10, 0, 0}, &path));
  }
  NavMeshCache last = Restarted(folder);
  NavMesh::Build(in, &last, &info);
  EXPECT_TRUE(info.fromDiskCache);  // the rebuild wrote a good file again
  std::filesystem::remove_all(folder);
}

// The cache file's layout: a header, then Detour's tile blob. The header's checksum is the
// 64-bit FNV-1a of the blob, which a crafted file can fix up after changing the blob.
struct CacheHeader {
  char magic[8];
  uint32_t version;
  uint32_t size;
  uint64_t hash;
  uint64_t checksum;
};

uint64_t Fnv(const std::vector<unsigned char>& data, size_t from) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = from; i < data.size(); ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

TEST(NavMesh, ACraftedFileWithAFixedUpChecksumIsRebuiltOverNeverRead) {
  auto folder = TempFolder("pt-navcraft");
  NavMeshInput in = BuildingScene();
  NavBuildInfo info;
  NavMeshCache cache = Restarted(folder);
  ASSERT_TRUE(NavMesh::Build(in, &cache, &info));
  const auto file = folder / NavMeshCache::FileName(in.Hash());
  std::vector<unsigned char> good;
  {
    std::ifstream f(file, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(f), {});
  }
  ASSERT_GT(good.size(), sizeof(CacheHeader) + sizeof(dtMeshHeader));
  const size_t blob = sizeof(CacheHeader);
  dtMeshHeader tile;
  std::memcpy(&tile, good.data() + blob, sizeof tile);
  const size_t polys = blob + dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(12 * tile.vertCount);
  // Each change keeps the file's own checksum right, so only the blob's counts can tell.
  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> craft;
  };
  auto header = [&](int dtMeshHeader::*count, int value) {
    return [=](std::vector<unsigned char>& d) {
      dtMeshHeader h;
      std::memcpy(&h, d.data() + blob, sizeof h);
      h.*count = value;
      std::memcpy(d.data() + blob, &h, sizeof h);
    };
  };
  const Case cases[] = {
      {"more polygons than the blob holds", header(&dtMeshHeader::polyCount, 1 << 20)},
      {"more vertices than the blob holds", header(&dtMeshHeader::vertCount, 1 << 20)},
      {"a negative link count", header(&dtMeshHeader::maxLinkCount, -5)},
      {"more bounding-volume nodes", header(&dtMeshHeader::bvNodeCount, tile.bvNodeCount + 1)},
      {"a polygon corner past the vertices",
       [&](std::vector<unsigned char>& d) {
         dtPoly p;
         std::memcpy(&p, d.data() + polys, sizeof p);
         p.verts[1] = static_cast<unsigned short>(tile.vertCount + 40);
         std::memcpy(d.data() + polys, &p, sizeof p);
       }},
      {"a neighbour past the polygons",
       [&](std::vector<unsigned char>& d) {
         dtPoly p;
         std::memcpy(&p, d.data() + polys, sizeof p);
         p.neis[0] = static_cast<unsigned short>(tile.polyCount + 7);
         std::memcpy(d.data() + polys, &p, sizeof p);
       }},
      {"bounds turned inside out",
       [&](std::vector<unsigned char>& d) {
         dtMeshHeader h;
         std::memcpy(&h, d.data() + blob, sizeof h);
         h.bmax[2] = h.bmin[2] - 1e30f;
         std::memcpy(d.data() + blob, &h, sizeof h);
       }},
      // A lone tile's width is Detour's grid cell: a sliver makes one query walk for minutes.
      {"a tile a hair wide",
       [&](std::vector<unsigned char>& d) {
         dtMeshHeader h;
         std::memcpy(&h, d.data() + blob, sizeof h);
         h.bmax[0] = h.bmin[0] + 1e-6f;
         std::memcpy(d.data() + blob, &h, sizeof h);
       }},
      {"a vertex far beyond any scene",
       [&](std::vector<unsigned char>& d) {
         const float far = 3e25f;
         std::memcpy(d.data() + blob + dtAlign4(sizeof(dtMeshHeader)), &far, sizeof far);
       }},
      // Detour's nearest point falls back on a polygon's boundary edges and needs one.
      {"a polygon whose detail triangles mark no boundary edge",
       [&](std::vector<unsigned char>& d) {
         const size_t details = polys + dtAlign4(sizeof(dtPoly) * tile.polyCount) +
                                dtAlign4(sizeof(dtLink) * tile.maxLinkCount);
         const size_t tris = details + dtAlign4(sizeof(dtPolyDetail) * tile.detailMeshCount) +
                             dtAlign4(12 * tile.detailVertCount);
         dtPolyDetail pd;
         std::memcpy(&pd, d.data() + details, sizeof pd);
         for (int t = 0; t < pd.triCount; ++t) d[tris + (pd.triBase + t) * 4 + 3] = 0;
       }},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> d = good;
    c.craft(d);
    CacheHeader h;
    std::memcpy(&h, d.data(), sizeof h);
    h.checksum = Fnv(d, blob);
    std::memcpy(d.data(), &h, sizeof h);
    {
      std::ofstream f(file, std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(d.data()), std::streamsize(d.size()));
    }
    NavMeshCache restarted = Restarted(folder);
    auto mesh = NavMesh::Build(in, &restarted, &info);
    ASSERT_TRUE(mesh) << c.what;
    EXPECT_FALSE(info.fromDiskCache) << c.what;
    NavPath path;
    EXPECT_TRUE(mesh->FindPath({-10, 0, 0}, {10, 0, 0}, &path)) << c.what;
  }
  std::filesystem::remove_all(folder);
}

TEST(NavMesh, AShippedMeshServesItsOwnGeometryAndAStaleOneIsRebuilt) {
  auto shipped = TempFolder("pt-navship");
  NavMeshInput in = BuildingScene();
  NavBuildInfo info;
  NavMeshCache baker = Restarted(shipped);  // what the build's baking step does
  ASSERT_TRUE(NavMesh::Build(in, &baker, &info));

  NavMeshCache game;
  game.shippedFolder = shipped.string();
  ASSERT_TRUE(NavMesh::Build(in, &game, &info));
  EXPECT_TRUE(info.fromShipped);
  // The map changed since the mesh was shipped: its geometry's hash names no shipped file.
  NavMeshInput changed = in;
  changed.boxes[0].center.z += 1;
  NavMeshCache fresh;
  fresh.shippedFolder = shipped.string();
  auto rebuilt = NavMesh::Build(changed, &fresh, &info);
  ASSERT_TRUE(rebuilt);
  EXPECT_FALSE(info.fromShipped);
  EXPECT_FALSE(info.fromMemoryCache);
  EXPECT_EQ(rebuilt->InputHash(), changed.Hash());
  std::filesystem::remove_all(shipped);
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
    EXPECT_EQ(NavMesh::Build(*in, nullptr, &info), nullptr);
    EXPECT_FALSE(info.ok);
  }
  EXPECT_TRUE(log.Contains("no ground"));
  EXPECT_TRUE(log.Contains("malformed"));
}

}  // namespace
}  // namespace pt
