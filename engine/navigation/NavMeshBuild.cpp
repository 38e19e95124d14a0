/*
 * Turns a navmesh input into Detour tile data and serves finished meshes from a cache where it
 * can. Build hashes the input and tries the cache's memory, then the shipped folder, then the
 * writable one; when none yields a mesh, BuildData runs. That first has MakeSoup flatten ground
 * and boxes into one vertex list with grid bounds, then takes it through Recast's voxel, region,
 * contour and polygon stages, with FillBoxColumns making box interiors solid. Cached and fresh
 * bytes alike become a mesh through FromData, so both pass the same checks. The hash has to cover
 * whatever BuildData reads, or a stale mesh would be served.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshInternal.h"

namespace pt {
namespace {

// Beyond this the heightfield would need gigabytes; such an input is a content fault.
constexpr int kMaxGridSide = 4096;

// Rejects NaN as well as infinity; one such coordinate would spoil the grid bounds that MakeSoup
// computes.
bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Passes on Recast's errors only, as engine warnings; its progress and warning messages are
// dropped.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) Log::Warning("navmesh build: " + std::string(msg, len));
  }
};

// Frees Recast's intermediate products however the build ends.
struct RecastProducts {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  // Each pointer starts null and Recast's free functions accept null, so a build may return after
  // any stage. A product freed early must have its pointer reset, or it would be freed twice here.
  ~RecastProducts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

// Ground triangles (wound upward) and box triangles, ready for Recast.
struct Soup {
  // Flat x, y, z triples: the input's vertices first, under their old indices, then eight corners
  // per box.
  std::vector<float> verts;
  std::vector<int> groundTris;
  std::vector<int> boxTris;
  // Points into the input's own box list, so the input must outlive the soup and stay unchanged
  // meanwhile.
  std::vector<const NavBox*> boxes;
  float bmin[3], bmax[3];
};

// Recast rasterizes surfaces only, so the ground inside a box would stay walkable under its roof;
// the columns the box covers are filled solid from its bottom to its top.
bool FillBoxColumns(rcContext* ctx, const NavBox& box, rcHeightfield& hf, int mergeThreshold) {
  // Intersects the vertical line through each cell's centre with the box, working in the box's
  // frame, where it is axis-aligned. This handles tilted boxes too. False means that Recast could
  // not add a span, and BuildData then gives up.
  const Quat inv = box.rotation.Normalized().Inverse();
  const Vec3 h = box.halfExtents;
  const Vec3 up = inv * Vec3::Up();
  // The world-space footprint of the eight corners, which limits the cells to test. A box with
  // half extents of 1 turned 45 degrees about the vertical reaches about 1.41 to each side, so
  // corner cells of this rectangle can still miss the box.
  float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  const Quat q = box.rotation.Normalized();
  for (int i = 0; i < 8; ++i) {
    Vec3 p =
        box.center + q * Vec3{(i & 4) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 1) ? h.z : -h.z};
    lo[0] = std::min(lo[0], p.x);
    hi[0] = std::max(hi[0], p.x);
    lo[1] = std::min(lo[1], p.z);
    hi[1] = std::max(hi[1], p.z);
  }
  // A box edge on the grid's far border falls one cell outside: with 40 cells of 0.25 m, an edge
  // at 10 m gives cell 40, which is clamped to 39.
  const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - hf.bmin[0]) / hf.cs)));
  const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((hi[0] - hf.bmin[0]) / hf.cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - hf.bmin[2]) / hf.cs)));
  const int z1 =
      std::min(hf.height - 1, static_cast<int>(std::floor((hi[1] - hf.bmin[2]) / hf.cs)));
  const float axis[3] = {up.x, up.y, up.z}, half[3] = {h.x, h.y, h.z};
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      // The vertical line through the cell's centre, in the box's own frame: o + t * up.
      Vec3 o = inv * (Vec3{hf.bmin[0] + (x + 0.5f) * hf.cs, 0, hf.bmin[2] + (z + 0.5f) * hf.cs} -
                      box.center);
      const float origin[3] = {o.x, o.y, o.z};
      // The line starts at world height 0 and its direction has unit length, so t is simply the
      // world height. Each axis narrows the range t0 to t1 that lies inside the box.
      float t0 = -INFINITY, t1 = INFINITY;
      for (int k = 0; k < 3 && t0 <= t1; ++k) {
        if (std::fabs(axis[k]) < 1e-6f) {
          // The line runs parallel to this pair of faces and outside them. Infinity empties the
          // range, because a unit direction has some other axis that gives t1 a finite limit.
          if (std::fabs(origin[k]) > half[k]) t0 = INFINITY;
          continue;
        }
        float a = (-half[k] - origin[k]) / axis[k], b = (half[k] - origin[k]) / axis[k];
        // A negative axis component swaps which face is met first, hence the min and max. For an
        // upright box centred at height 1 with half height 0.5, a is 0.5 and b is 1.5.
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
      }
      if (!(t0 <= t1) || t1 < hf.bmin[1]) continue;
      // Heights become cell counts above the grid floor, rounded outward. With a floor of 0 and
      // cells of 0.25, a range of 0.5 to 1.5 fills cells 2 up to 6.
      int smin = std::max(0, static_cast<int>(std::floor((t0 - hf.bmin[1]) / hf.ch)));
      int smax =
          std::min(RC_SPAN_MAX_HEIGHT, static_cast<int>(std::ceil((t1 - hf.bmin[1]) / hf.ch)));
      if (smin >= RC_SPAN_MAX_HEIGHT) continue;
      // A flat box whose height falls on a cell boundary has equal floor and ceiling; it still
      // gets one cell of thickness.
      smax = std::max(smax, smin + 1);
      if (!rcAddSpan(ctx, hf, x, z, static_cast<unsigned short>(smin),
                     static_cast<unsigned short>(smax), RC_NULL_AREA, mergeThreshold)) {
        return false;
      }
    }
  }
  return true;
}

// Collects the usable geometry and its bounds. Malformed entries are skipped with a single warning
// for the whole input; false means that no ground triangle was left.
bool MakeSoup(const NavMeshInput& input, Soup* soup) {
  const auto& v = input.vertices;
  bool faulty = false;
  for (const Vec3& p : v) {
    // Every vertex is copied, even a non-finite one, so that the input's indices stay valid. Bad
    // vertices do no harm to the bounds, which grow only over triangles that were kept.
    soup->verts.insert(soup->verts.end(), {p.x, p.y, p.z});
  }
  float groundMinY = INFINITY;
  // Adding to t, not subtracting from the size, avoids unsigned wraparound on an empty list. One
  // or two leftover indices are never read.
  for (size_t t = 0; t + 2 < input.triangles.size(); t += 3) {
    uint32_t a = input.triangles[t], b = input.triangles[t + 1], c = input.triangles[t + 2];
    if (a >= v.size() || b >= v.size() || c >= v.size() || !Finite(v[a]) || !Finite(v[b]) ||
        !Finite(v[c])) {
      faulty = true;
      continue;
    }
    // Recast walks the side the normal points to; the ground's walkable side is its upper one.
    if (Cross(v[b] - v[a], v[c] - v[a]).y < 0) std::swap(b, c);
    soup->groundTris.insert(soup->groundTris.end(),
                            {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    groundMinY = std::min({groundMinY, v[a].y, v[b].y, v[c].y});
  }
  if (input.triangles.size() % 3 != 0) faulty = true;

  // Two triangles per face, indexing corners whose bits select the positive side: 4 for x, 2 for
  // y, 1 for z. Corner 5 is thus +x, -y, +z. The corner loop below must keep this numbering.
  static const int kBoxTris[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                   2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  for (const NavBox& box : input.boxes) {
    if (box.moverOnly) continue;
    if (!Finite(box.center) || !Finite(box.halfExtents)) {
      faulty = true;
      continue;
    }
    int base = static_cast<int>(soup->verts.size() / 3);
    Quat q = box.rotation.Normalized();
    for (int i = 0; i < 8; ++i) {
      Vec3 local{(i & 4) ? box.halfExtents.x : -box.halfExtents.x,
                 (i & 2) ? box.halfExtents.y : -box.halfExtents.y,
                 (i & 1) ? box.halfExtents.z : -box.halfExtents.z};
      Vec3 p = box.center + q * local;
      soup->verts.insert(soup->verts.end(), {p.x, p.y, p.z});
    }
    for (int i : kBoxTris) soup->boxTris.push_back(base + i);
    soup->boxes.push_back(&box);
  }
  if (faulty) Log::Warning("navmesh build: skipped malformed triangles or boxes");
  if (soup->groundTris.empty()) return false;

  // Bounds over everything used; the floor of the grid is the lowest ground so that level
  // ground lies exactly one cell below the navmesh surface.
  float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  auto grow = [&](int index) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], soup->verts[index * 3 + k]);
      hi[k] = std::max(hi[k], soup->verts[index * 3 + k]);
    }
  };
  for (int i : soup->groundTris) grow(i);
  for (int i : soup->boxTris) grow(i);
  lo[1] = groundMinY;
  // Leaves an agent's height of room above the highest point: ground up to 3 m with 2 m agents
  // gives a grid top of 5 m.
  hi[1] = std::max(hi[1], groundMinY) + input.settings.agentHeight;
  for (int k = 0; k < 3; ++k) {
    soup->bmin[k] = lo[k];
    soup->bmax[k] = hi[k];
  }
  return true;
}

// Runs Recast and Detour's builder; the Detour tile data, or empty on failure.
std::vector<unsigned char> BuildData(const NavMeshInput& input) {
  const NavBuildSettings& s = input.settings;
  Soup soup;
  if (!MakeSoup(input, &soup)) {
    Log::Warning("navmesh build: no ground to walk on");
    return {};
  }
  BuildContext ctx;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Rounding goes against the agent, so voxels never promise more than it can do. With 0.1 m
  // cells, a height of 2.05 needs 21 cells, a climb of 0.45 allows 4 and a radius of 0.25 erodes
  // 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The settings give the side of a square in cells while Recast wants an area: 8 becomes 64 and
  // 20 becomes 400.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  rcVcopy(cfg.bmin, soup.bmin);
  rcVcopy(cfg.bmax, soup.bmax);
  if (!(s.cellSize > 0) || !(s.cellHeight > 0)) {
    Log::Warning("navmesh build: cell size and height must be positive");
    return {};
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // At the default 0.1 m cell, 4096 cells allow roughly 410 m per side. This must come before the
  // heightfield is allocated.
  if (cfg.width > kMaxGridSide || cfg.height > kMaxGridSide) {
    Log::Warning("navmesh build: the ground is too large for the cell size (" +
                 std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells)");
    return {};
  }

  RecastProducts rc;
  const int nverts = static_cast<int>(soup.verts.size() / 3);
  rc.solid = rcAllocHeightfield();
  if (!rc.solid || !rcCreateHeightfield(&ctx, *rc.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                        cfg.cs, cfg.ch)) {
    return {};
  }
  const int groundCount = static_cast<int>(soup.groundTris.size() / 3);
  // The zeros matter: Recast's marking only sets triangles that are gentle enough and leaves the
  // others as they were. Steep ground is still rasterized, but as unwalkable.
  std::vector<unsigned char> areas(groundCount, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts,
                          soup.groundTris.data(), groundCount, areas.data());
  // Ground first: a box merged onto ground afterwards keeps its unwalkable top, while ground
  // merged onto a box would make the roof walkable.
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.groundTris.data(), areas.data(),
                            groundCount, *rc.solid, cfg.walkableClimb)) {
    return {};
  }
  const int boxCount = static_cast<int>(soup.boxTris.size() / 3);
  if (boxCount > 0) {
    std::vector<unsigned char> solidAreas(boxCount, RC_NULL_AREA);
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.boxTris.data(),
                              solidAreas.data(), boxCount, *rc.solid, cfg.walkableClimb)) {
      return {};
    }
  }
  // The fill tests cell centres only, whereas the faces rasterized above also reach cells that the
  // box merely touches; the two together cover both rim and inside.
  for (const NavBox* box : soup.boxes) {
    if (!FillBoxColumns(&ctx, *box, *rc.solid, cfg.walkableClimb)) return {};
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rc.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rc.solid);

  rc.compact = rcAllocCompactHeightfield();
  if (!rc.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb,
                                                *rc.solid, *rc.compact)) {
    return {};
  }
  // The later stages read only the compact field, so the large voxel grid is released before they
  // allocate.
  rcFreeHeightField(rc.solid);
  rc.solid = nullptr;
  // The order is fixed: erosion changes the walkable area that distances are measured in, and
  // regions are grown from those distances. The border size is 0 because the whole scene is one
  // tile.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rc.compact) ||
      !rcBuildDistanceField(&ctx, *rc.compact) ||
      !rcBuildRegions(&ctx, *rc.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return {};
  }
  rc.contours = rcAllocContourSet();
  if (!rc.contours || !rcBuildContours(&ctx, *rc.compact, cfg.maxSimplificationError,
                                       cfg.maxEdgeLen, *rc.contours)) {
    return {};
  }
  rc.polys = rcAllocPolyMesh();
  if (!rc.polys || !rcBuildPolyMesh(&ctx, *rc.contours, cfg.maxVertsPerPoly, *rc.polys)) {
    return {};
  }
  rc.detail = rcAllocPolyMeshDetail();
  if (!rc.detail || !rcBuildPolyMeshDetail(&ctx, *rc.polys, *rc.compact, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *rc.detail)) {
    return {};
  }
  rcPolyMesh& pm = *rc.polys;
  if (pm.npolys == 0) {
    Log::Warning("navmesh build: no walkable area left after erosion");
    return {};
  }
  // Detour's filters pass a poly only when its flags meet the include flags; Recast leaves 0.
  for (int i = 0; i < pm.npolys; ++i) {
    pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;
  }

  // Holds bare pointers into the Recast products, which must stay alive until Detour has packed
  // them. Agent sizes here are in metres, not in the cells that Recast was given.
  dtNavMeshCreateParams params{};
  params.verts = pm.verts;
  params.vertCount = pm.nverts;
  params.polys = pm.polys;
  params.polyAreas = pm.areas;
  params.polyFlags = pm.flags;
  params.polyCount = pm.npolys;
  params.nvp = pm.nvp;
  params.detailMeshes = rc.detail->meshes;
  params.detailVerts = rc.detail->verts;
  params.detailVertsCount = rc.detail->nverts;
  params.detailTris = rc.detail->tris;
  params.detailTriCount = rc.detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  // Polygon vertices are stored as cell offsets from the poly mesh's own origin, so its bounds are
  // used here.
  rcVcopy(params.bmin, pm.bmin);
  rcVcopy(params.bmax, pm.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* raw = nullptr;
  int size = 0;
  // Detour indexes vertices with 16 bits and refuses a mesh with too many, which is why the
  // warning gives the count.
  if (!dtCreateNavMeshData(&params, &raw, &size)) {
    Log::Warning("navmesh build: Detour rejected the mesh (" + std::to_string(pm.nverts) +
                 " vertices)");
    return {};
  }
  // Detour's allocator owns the raw block, so it is copied out and returned through dtFree.
  std::vector<unsigned char> data(raw, raw + size);
  dtFree(raw);
  return data;
}

}  // namespace

void NavMeshInput::AddGroundQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  // Splits the quad along the diagonal from a to c. With 4 vertices already present, the new
  // triangles are 4, 5, 6 and 4, 6, 7.
  triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The y of size is the extent along world z: a size of 10 by 4 reaches 5 along x and 2 along z
// from the centre.
void NavMeshInput::AddGroundRect(Vec3 center, Vec2 size) {
  float hx = size.x * 0.5f, hz = size.y * 0.5f;
  AddGroundQuad(center + Vec3{-hx, 0, -hz}, center + Vec3{-hx, 0, hz}, center + Vec3{hx, 0, hz},
                center + Vec3{hx, 0, -hz});
}

uint64_t NavMeshInput::Hash() const {
  nav::Hasher h;
  // Raising the build version changes every key, so entries made by older build code are no longer
  // found.
  h.U32(nav::kBuildVersion);
  const NavBuildSettings& s = settings;
  for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb,
                  s.agentMaxSlope, s.regionMinSize, s.regionMergeSize, s.edgeMaxLength,
                  s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError}) {
    h.Float(f);
  }
  // The counts mark where one list ends and the next begins, so values cannot move between lists
  // unnoticed.
  h.U32(static_cast<uint32_t>(vertices.size()));
  for (const Vec3& v : vertices) h.V3(v);
  h.U32(static_cast<uint32_t>(triangles.size()));
  for (uint32_t t : triangles) h.U32(t);
  // Mover-only boxes are not part of the mesh, so they do not change the key either.
  for (const NavBox& b : boxes) {
    if (b.moverOnly) continue;
    h.V3(b.center);
    h.V3(b.halfExtents);
    h.Float(b.rotation.x);
    h.Float(b.rotation.y);
    h.Float(b.rotation.z);
    h.Float(b.rotation.w);
  }
  return h.Value();
}

std::shared_ptr<NavMesh> NavMesh::Build(const NavMeshInput& input, NavMeshCache* cache,
                                        NavBuildInfo* info) {
  auto start = std::chrono::steady_clock::now();
  NavBuildInfo local;
  NavBuildInfo& out = info ? *info : local;
  // Clears what a reused info object still holds from an earlier build.
  out = {};
  const uint64_t hash = input.Hash();

  std::shared_ptr<NavMesh> mesh;
  if (cache) {
    if (auto cached = cache->Find(hash)) {
      mesh = FromData(*cached, input.settings, hash);
      out.fromMemoryCache = mesh != nullptr;
    }
    // The content's own meshes first, then the ones this device built before.
    for (const std::string* folder : {&cache->shippedFolder, &cache->folder}) {
      // The first source that yields a mesh wins; later folders are not even read.
      if (mesh || folder->empty()) continue;
      std::vector<unsigned char> data = nav::ReadCacheFile(*folder, hash);
      if (data.empty()) continue;
      mesh = FromData(data, input.settings, hash);
      if (mesh) {
        (folder == &cache->shippedFolder ? out.fromShipped : out.fromDiskCache) = true;
        // Keeps a disk hit in memory, so the next build of the same input skips the file.
        cache->Put(hash, std::make_shared<const std::vector<unsigned char>>(std::move(data)));
      } else {
        Log::Info("navmesh cache: rebuilding over a damaged entry in " + *folder);
      }
    }
  }
  if (!mesh) {
    std::vector<unsigned char> data = BuildData(input);
    if (!data.empty()) mesh = FromData(data, input.settings, hash);
    if (mesh && cache) {
      // The file has to be written first, since the next line moves the data away.
      if (!cache->folder.empty()) nav::WriteCacheFile(cache->folder, hash, data);
      cache->Put(hash, std::make_shared<const std::vector<unsigned char>>(std::move(data)));
    }
  }
  out.ok = mesh != nullptr;
  if (mesh) {
    out.polygons = mesh->polygons_;
    // The cast selects the public const overload of getTile; Detour keeps the other one private.
    // Index 0 is the mesh's only tile.
    out.dataBytes = static_cast<const dtNavMesh*>(mesh->mesh_)->getTile(0)->dataSize;
  }
  out.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return mesh;
}

}  // namespace pt
