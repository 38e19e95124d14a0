#pragma once
// A navigation mesh built with Recast from a scene's ground triangles and solid boxes, as one
// Detour tile, plus path queries on it. Builds are cached by a hash of their input (NavMeshCache):
// in memory for the life of a runtime, on disk, and shipped with the content.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace pt {

// Recast parameters in metres and degrees; the defaults suit agents of radius 0.2 and height 2.
struct NavBuildSettings {
  float cellSize = 0.1f;        // horizontal voxel size; half the agent radius keeps corners tight
  float cellHeight = 0.1f;      // vertical voxel size
  float agentRadius = 0.2f;     // walls are kept this far from the walkable surface's edge
  float agentHeight = 2.0f;     // the clearance needed under overhangs
  float agentMaxClimb = 0.4f;   // steps up to this height are walkable
  float agentMaxSlope = 45.0f;  // steeper ground is not walkable
  float regionMinSize = 8.0f;   // cells; smaller isolated islands are dropped
  float regionMergeSize = 20.0f;      // cells; smaller regions merge into their neighbours
  float edgeMaxLength = 12.0f;        // metres; long border edges are split
  float edgeMaxError = 1.3f;          // cells; how far a simplified border may stray
  float detailSampleDistance = 6.0f;  // cells; 0 gives no height detail
  float detailSampleMaxError = 1.0f;  // cell heights
};

// A solid obstacle: a box in world space. A mover-only box (a barrier that only character
// movers must not cross) is left out of the navmesh so that agents walk through it.
struct NavBox {
  Vec3 center;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};
  Quat rotation;
  bool moverOnly = false;
};

// Everything a build reads. Ground triangles are walkable on their upper side whichever way they
// are wound; boxes block whatever they cover and are never walked on.
struct NavMeshInput {
  std::vector<Vec3> vertices;       // ground vertices, world space
  std::vector<uint32_t> triangles;  // three indices into vertices per ground triangle
  std::vector<NavBox> boxes;
  NavBuildSettings settings;

  // Two ground triangles spanning the quad a, b, c, d (in order around its edge).
  void AddGroundQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
  // A level ground rectangle centred on center, of size x size.z.
  void AddGroundRect(Vec3 center, Vec2 size);
  void AddBox(const NavBox& box) { boxes.push_back(box); }
  // The cache key: the same input always gives the same hash, any change gives another.
  uint64_t Hash() const;
};

// How a build went; read by the loading code and by benchmarks.
struct NavBuildInfo {
  bool ok = false;
  bool fromMemoryCache = false;
  bool fromShipped = false;  // read from the content's own folder
  bool fromDiskCache = false;
  int polygons = 0;
  int dataBytes = 0;
  double milliseconds = 0;
};

// One straight path: the corner points from the start to the end (both included).
struct NavPath {
  std::vector<Vec3> corners;
  bool partial = false;  // the end cannot be reached; the path ends at the nearest reachable point
  float Length() const;
};

// Where built navmeshes are kept, by the hash of their input (so a mesh of other geometry is
// never used): the last few in memory, files in folder (a writable place; empty: none), and
// read-only files shipped with the content in shippedFolder (empty: none). Each runtime owns
// one, in its navigation settings.
class NavMeshCache {
 public:
  std::string folder;
  std::string shippedFolder;

  std::shared_ptr<const std::vector<unsigned char>> Find(uint64_t hash) const;
  void Put(uint64_t hash, std::shared_ptr<const std::vector<unsigned char>> data);
  // Forgets the builds held in memory (benchmarks measure cold builds with it).
  void ClearMemory();
  // The file name a build of this hash has in either folder.
  static std::string FileName(uint64_t hash);

 private:
  std::map<uint64_t, std::shared_ptr<const std::vector<unsigned char>>> entries_;
  std::deque<uint64_t> order_;  // oldest first
};

class NavMesh {
 public:
  // Builds (or takes from the cache, when given) a navmesh; null when the input has no walkable
  // ground or Recast fails (logged). A fresh build goes into the cache's memory and folder.
  static std::shared_ptr<NavMesh> Build(const NavMeshInput& input, NavMeshCache* cache = nullptr,
                                        NavBuildInfo* info = nullptr);

  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The nearest point of the navmesh within halfExtents of p; false when there is none.
  bool FindNearest(Vec3 p, Vec3* nearest, Vec3 halfExtents = {2, 2, 2}) const;
  // The straight path from `from` to `to`, both snapped onto the navmesh first. False when either
  // end is off the navmesh; a reachable-but-blocked end gives a partial path.
  bool FindPath(Vec3 from, Vec3 to, NavPath* path) const;

  // The navmesh surface sits up to one cell height above the ground it was built from; agent
  // positions read back through the crowd have this subtracted.
  float SurfaceOffset() const { return settings_.cellHeight; }
  const NavBuildSettings& Settings() const { return settings_; }
  int PolygonCount() const { return polygons_; }
  uint64_t InputHash() const { return hash_; }
  // The Detour mesh, for the crowd (and for benchmarks that compare against bare Detour).
  dtNavMesh* Detour() const { return mesh_; }

  // A navmesh from tile data as a build makes it (as a cache file holds it); null when the
  // data is not such a tile. Every count and index is checked before Detour reads any.
  static std::shared_ptr<NavMesh> FromData(const std::vector<unsigned char>& data,
                                           const NavBuildSettings& settings, uint64_t hash);

 private:
  NavMesh() = default;

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  NavBuildSettings settings_;
  uint64_t hash_ = 0;
  int polygons_ = 0;
  mutable std::vector<uint32_t> pathPolys_;  // dtPolyRef
  mutable std::vector<float> pathPoints_;
};

// Poly flag for walkable ground; every query filter includes it.
inline constexpr unsigned short kNavWalkFlag = 1;
// The query filter for walkable ground, made once: its constructor fills 64 area costs.
const dtQueryFilter& NavWalkFilter();
// Longest corridor the crowd and the path queries work with, in polygons.
inline constexpr int kNavMaxPathPolys = 250;

}  // namespace pt
