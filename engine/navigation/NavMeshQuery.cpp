/*
 * Answers nearest-point and route queries on a built navmesh through Detour. FindPath snaps both
 * ends to polygons, finds the polygon chain between them, then pulls that chain into straight
 * corner points. Both queries lower their results by SurfaceOffset(). FindPath reuses the mesh's
 * scratch buffers although it is const, so calls on one mesh must not overlap.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <vector>

namespace pt {

const dtQueryFilter& NavWalkFilter() {
  static const dtQueryFilter filter = [] {
    dtQueryFilter f;
    f.setIncludeFlags(kNavWalkFlag);
    f.setExcludeFlags(0);
    return f;
  }();
  return filter;
}

float NavPath::Length() const {
  float sum = 0;
  for (size_t i = 1; i < corners.size(); ++i) sum += Distance(corners[i - 1], corners[i]);
  return sum;
}

NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

bool NavMesh::FindNearest(Vec3 p, Vec3* nearest, Vec3 halfExtents) const {
  const dtQueryFilter& filter = NavWalkFilter();
  float center[3] = {p.x, p.y, p.z}, ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  float q[3];
  dtPolyRef ref = 0;
  // Detour can succeed without finding a polygon in the box, so a zero ref counts as a miss too.
  if (dtStatusFailed(query_->findNearestPoly(center, ext, &filter, &ref, q)) || !ref) return false;
  if (nearest) *nearest = {q[0], q[1] - SurfaceOffset(), q[2]};
  return true;
}

bool NavMesh::FindPath(Vec3 from, Vec3 to, NavPath* path) const {
  constexpr int kMaxPolys = 1024;
  path->corners.clear();
  path->partial = false;
  const dtQueryFilter& filter = NavWalkFilter();
  const float ext[3] = {2, 2, 2};
  float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z}, sa[3], sb[3];
  dtPolyRef startRef = 0, endRef = 0;
  // The statuses are not read: the refs start at zero, so a failed search ends in the same early
  // return as an empty one.
  query_->findNearestPoly(a, ext, &filter, &startRef, sa);
  query_->findNearestPoly(b, ext, &filter, &endRef, sb);
  if (!startRef || !endRef) return false;
  // Kept between calls: the autopilot asks for a route twice a second.
  std::vector<dtPolyRef>& polys = pathPolys_;
  polys.resize(kMaxPolys);
  int count = 0;
  if (dtStatusFailed(
          query_->findPath(startRef, endRef, sa, sb, &filter, polys.data(), &count, kMaxPolys)) ||
      count == 0) {
    return false;
  }
  // The chain stops short when the goal can't be reached or needs more than kMaxPolys polygons.
  // The end then moves to the point of the last polygon nearest the goal.
  if (polys[count - 1] != endRef) {
    path->partial = true;
    float c[3];
    if (dtStatusSucceed(query_->closestPointOnPoly(polys[count - 1], sb, c, nullptr))) {
      rcVcopy(sb, c);
    }
  }
  std::vector<float>& pts = pathPoints_;
  pts.resize((kMaxPolys + 1) * 3);
  int npts = 0;
  query_->findStraightPath(sa, sb, polys.data(), count, pts.data(), nullptr, nullptr, &npts,
                           kMaxPolys + 1);
  for (int i = 0; i < npts; ++i) {
    path->corners.push_back({pts[i * 3], pts[i * 3 + 1] - SurfaceOffset(), pts[i * 3 + 2]});
  }
  return npts > 0;
}

}  // namespace pt
