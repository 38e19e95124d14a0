#include "app/desktop/OccluderFade.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {
namespace {

constexpr float kFocusHeight = 1.0f;    // a person's middle above the ground
constexpr float kNearbyCriminal = 9;    // waiting criminals this close to the officer count
constexpr float kMargin = 0.3f;         // around an occluder, so an edge doesn't cut a head
constexpr float kKeepNearFocus = 0.7f;  // the last stretch of a sight line: the person himself

struct Aabb {
  Vec3 lo, hi;
};

Aabb BoundsOf(const Mat4& model, Vec3 half) {
  Vec3 c = model.TransformPoint(Vec3::Zero());
  Vec3 ax = model.Column(0) * half.x, ay = model.Column(1) * half.y, az = model.Column(2) * half.z;
  Vec3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
         std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
         std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
  return {c - e, c + e};
}

// Whether the segment from a along d (t in 0..1) passes through the box.
bool Crosses(Vec3 a, Vec3 d, const Aabb& b) {
  float t0 = 0, t1 = 1;
  const float from[3] = {a.x, a.y, a.z}, dir[3] = {d.x, d.y, d.z};
  const float lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dir[i]) < 1e-6f) {
      if (from[i] < lo[i] || from[i] > hi[i]) return false;
      continue;
    }
    float n = (lo[i] - from[i]) / dir[i], f = (hi[i] - from[i]) / dir[i];
    if (n > f) std::swap(n, f);
    t0 = std::max(t0, n);
    t1 = std::min(t1, f);
    if (t0 > t1) return false;
  }
  return true;
}

Vec3 AtMiddleHeight(Vec3 p) {
  return {p.x, std::max(p.y, kFocusHeight), p.z};
}

}  // namespace

void FocusPoints(const Scene& scene, const ViewSetup& view, std::vector<Vec3>& out) {
  out.clear();
  if (!view.hasCamera) return;
  // Where the camera is aimed, on the ground: the officer in the follow, a pad in a showcase.
  Mat4 inverse = view.ViewProjection().Inverse();
  Vec3 far = inverse.TransformPoint({0, 0, 1});
  Vec3 dir = (far - view.eye).Normalized();
  if (dir.y < -0.05f) out.push_back(view.eye + dir * ((kFocusHeight - view.eye.y) / dir.y));
  // Found again only when the tree changes: no walk in a steady frame.
  static FoundTagged officers("Player"), lines("Criminals"), criminals("Criminal");
  const SceneObject* officer = officers.FirstActive(scene);
  if (!officer) return;
  Vec3 at = officer->Position();
  out.push_back(AtMiddleHeight(at));
  if (const SceneObject* line = lines.FirstActive(scene))
    for (const SceneObject* c : line->Children())
      if (c->ActiveInHierarchy()) out.push_back(AtMiddleHeight(c->Position()));
  static std::vector<SceneObject*> waiting;
  waiting.clear();
  criminals.AllActive(scene, waiting);
  for (const SceneObject* c : waiting)
    if ((c->Position() - at).Length() < kNearbyCriminal)
      out.push_back(AtMiddleHeight(c->Position()));
}

void FadeOccluders(const std::vector<Vec3>& points, RenderList& list) {
  if (points.empty() || !list.view.hasCamera) return;
  Vec3 eye = list.view.eye;
  static std::vector<Aabb> faded;  // kept: a steady frame allocates nothing
  faded.clear();
  // Every sight line lies in this box; most of the town doesn't touch it.
  Aabb reach{eye, eye};
  for (Vec3 p : points) {
    reach.lo = {std::min(reach.lo.x, p.x), std::min(reach.lo.y, p.y), std::min(reach.lo.z, p.z)};
    reach.hi = {std::max(reach.hi.x, p.x), std::max(reach.hi.y, p.y), std::max(reach.hi.z, p.z)};
  }
  for (InstanceBatch* b : list.Batches()) {
    if (b->transparent || b->seeThrough || b->shape == PrimitiveShape::Plane) continue;
    Vec3 half = b->meshSize * 0.5f;
    for (Instance& inst : b->instances) {
      Aabb box = BoundsOf(inst.model, half);
      if (box.hi.y < kOccluderMinTop) continue;
      box.lo = box.lo - Vec3::One() * kMargin;
      box.hi = box.hi + Vec3::One() * kMargin;
      if (box.hi.x < reach.lo.x || box.lo.x > reach.hi.x || box.hi.y < reach.lo.y ||
          box.lo.y > reach.hi.y || box.hi.z < reach.lo.z || box.lo.z > reach.hi.z)
        continue;
      for (Vec3 p : points) {
        Vec3 d = p - eye;
        float length = d.Length();
        if (length <= kKeepNearFocus) continue;
        if (Crosses(eye, d * ((length - kKeepNearFocus) / length), box)) {
          inst.color.a = kOccluderAlpha;
          faded.push_back(box);
          break;
        }
      }
    }
  }
  // What sits on a faded wall (its windows, a sign) fades with it, so nothing floats.
  if (faded.empty()) return;
  for (InstanceBatch* b : list.Batches()) {
    if (b->transparent || b->seeThrough) continue;
    Vec3 half = b->meshSize * 0.5f;
    for (Instance& inst : b->instances) {
      if (inst.color.a < 0.999f) continue;
      Aabb box = BoundsOf(inst.model, half);
      if (box.hi.y < kOccluderMinTop) continue;
      Vec3 c = (box.lo + box.hi) * 0.5f;
      for (const Aabb& f : faded)
        if (c.x >= f.lo.x && c.x <= f.hi.x && c.y >= f.lo.y && c.y <= f.hi.y && c.z >= f.lo.z &&
            c.z <= f.hi.z) {
          inst.color.a = kOccluderAlpha;
          break;
        }
    }
  }
}

}  // namespace pt
