#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

namespace pt {

namespace {

constexpr std::array<std::string_view, 7> kShapeNames = {"Box",   "Cylinder", "Sphere", "Capsule",
                                                         "Plane", "Cone",     "Torus"};

// Collects flat faces. Positions are scaled before the face normal is taken, so a stretched
// shape still shades right.
class FlatBuilder {
 public:
  explicit FlatBuilder(Vec3 scale = Vec3::One()) : scale_(scale) {}

  void Triangle(Vec3 a, Vec3 b, Vec3 c) {
    a = Scale(a, scale_), b = Scale(b, scale_), c = Scale(c, scale_);
    Vec3 n = Cross(b - a, c - a).Normalized();
    if (n == Vec3::Zero()) return;  // a sliver of zero area adds nothing
    auto base = static_cast<uint32_t>(mesh_.vertices.size());
    mesh_.vertices.insert(mesh_.vertices.end(), {{a, n}, {b, n}, {c, n}});
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
  }

  // A planar quad a b c d, wound like its two triangles (a b c) and (a c d).
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    a = Scale(a, scale_), b = Scale(b, scale_), c = Scale(c, scale_), d = Scale(d, scale_);
    Vec3 n = Cross(b - a, c - a).Normalized();
    if (n == Vec3::Zero()) return;
    auto base = static_cast<uint32_t>(mesh_.vertices.size());
    mesh_.vertices.insert(mesh_.vertices.end(), {{a, n}, {b, n}, {c, n}, {d, n}});
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }

  MeshData Take() { return std::move(mesh_); }

 private:
  Vec3 scale_;
  MeshData mesh_;
};

struct ProfilePoint {
  float radius, y;
};

// Sweeps a profile around +y. The profile runs with the solid on its left in the (radius, y)
// plane (up the outside, inward over the top), which makes every face wind outward; points on
// the axis close the ends with fans.
MeshData Revolve(const std::vector<ProfilePoint>& profile, int segments, Vec3 scale) {
  segments = std::max(segments, 3);
  FlatBuilder b(scale);
  auto at = [&](ProfilePoint p, int i) {
    float a = 2.0f * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
    return Vec3{p.radius * std::sin(a), p.y, p.radius * std::cos(a)};
  };
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    ProfilePoint q0 = profile[k], q1 = profile[k + 1];
    for (int i = 0; i < segments; ++i) {
      Vec3 p0 = at(q0, i), p1 = at(q0, i + 1), p2 = at(q1, i + 1), p3 = at(q1, i);
      if (q0.radius == 0) {
        b.Triangle(p0, p2, p3);
      } else if (q1.radius == 0) {
        b.Triangle(p0, p1, p2);
      } else {
        b.Quad(p0, p1, p2, p3);
      }
    }
  }
  return b.Take();
}

// Points of a half-circle arc of radius r around (0, centreY), polar angle from +y, from
// `from` to `to` radians in `steps` steps, both ends included.
void Arc(std::vector<ProfilePoint>& out, float r, float centreY, float from, float to, int steps) {
  for (int i = 0; i <= steps; ++i) {
    float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    float radius = std::sin(t) * r;
    if (i == 0 && from == kPi) radius = 0;  // sin(pi) is not quite 0 in floats
    if (i == steps && to == 0) radius = 0;
    out.push_back({std::max(radius, 0.0f), centreY + std::cos(t) * r});
  }
}

MeshData SphereMesh(float radius, int segments, int rings, Vec3 scale) {
  std::vector<ProfilePoint> profile;
  Arc(profile, radius, 0, kPi, 0, std::max(rings, 2));
  return Revolve(profile, segments, scale);
}

MeshData CapsuleMesh(float radius, float height, int segments, int ringsPerCap, Vec3 scale) {
  ringsPerCap = std::max(ringsPerCap, 1);
  float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<ProfilePoint> profile;
  Arc(profile, radius, -half, kPi, kPi / 2, ringsPerCap);
  if (half == 0) profile.pop_back();  // no straight part: the two equators coincide
  Arc(profile, radius, half, kPi / 2, 0, ringsPerCap);
  return Revolve(profile, segments, scale);
}

MeshData CylinderMesh(float radius, float height, int segments, Vec3 scale) {
  float h = height * 0.5f;
  return Revolve({{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments, scale);
}

MeshData ConeMesh(float radius, float height, int segments, Vec3 scale) {
  float h = height * 0.5f;
  return Revolve({{0, -h}, {radius, -h}, {0, h}}, segments, scale);
}

MeshData TorusMesh(float radius, float tube, int segments, int sides, Vec3 scale) {
  sides = std::max(sides, 3);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= sides; ++i) {
    // Counter-clockwise round the tube keeps the solid on the left.
    float a = 2.0f * kPi * static_cast<float>(i % sides) / static_cast<float>(sides);
    profile.push_back({radius + tube * std::cos(a), tube * std::sin(a)});
  }
  return Revolve(profile, segments, scale);
}

// Tangents u, v of each box face with Cross(u, v) the face's outward normal.
struct BoxFace {
  Vec3 normal, u, v;
};
constexpr BoxFace kBoxFaces[] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

}  // namespace

std::string_view PrimitiveShapeName(PrimitiveShape shape) {
  return kShapeNames[static_cast<size_t>(shape)];
}

std::optional<PrimitiveShape> FindPrimitiveShape(std::string_view name) {
  for (size_t i = 0; i < kShapeNames.size(); ++i) {
    if (kShapeNames[i] == name) return static_cast<PrimitiveShape>(i);
  }
  return std::nullopt;
}

Json FieldTraits<PrimitiveShape>::Save(const PrimitiveShape& v, const DumpContext&) {
  return std::string(PrimitiveShapeName(v));
}

std::string FieldTraits<PrimitiveShape>::Load(PrimitiveShape& v, const Json& j, LoadContext&) {
  if (j.is_string()) {
    if (auto shape = FindPrimitiveShape(j.get_ref<const std::string&>())) {
      v = *shape;
      return {};
    }
  }
  return JsonTypeError("Box, Cylinder, Sphere, Capsule, Plane, Cone or Torus", j);
}

MeshData MakeBox(Vec3 size) {
  FlatBuilder b(size * 0.5f);
  for (const BoxFace& f : kBoxFaces) {
    Vec3 c = f.normal;
    b.Quad(c - f.u - f.v, c + f.u - f.v, c + f.u + f.v, c - f.u + f.v);
  }
  return b.Take();
}

MeshData MakePlane(float width, float depth) {
  FlatBuilder b({width * 0.5f, 1, depth * 0.5f});
  b.Quad({-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1});
  return b.Take();
}

MeshData MakeCylinder(float radius, float height, int segments) {
  return CylinderMesh(radius, height, segments, Vec3::One());
}

MeshData MakeCone(float radius, float height, int segments) {
  return ConeMesh(radius, height, segments, Vec3::One());
}

MeshData MakeSphere(float radius, int segments, int rings) {
  return SphereMesh(radius, segments, rings, Vec3::One());
}

MeshData MakeCapsule(float radius, float height, int segments, int ringsPerCap) {
  return CapsuleMesh(radius, std::max(height, 2 * radius), segments, ringsPerCap, Vec3::One());
}

MeshData MakeTorus(float radius, float tube, int segments, int sides) {
  return TorusMesh(radius, tube, segments, sides, Vec3::One());
}

MeshData MakePrimitive(PrimitiveShape shape, Vec3 size) {
  constexpr float kTorusTube = 0.15f, kTorusRadius = 0.5f - kTorusTube;
  switch (shape) {
    case PrimitiveShape::Box:
      return MakeBox(size);
    case PrimitiveShape::Plane:
      return MakePlane(size.x, size.z);
    case PrimitiveShape::Cylinder:
      return CylinderMesh(0.5f, 1, 12, size);
    case PrimitiveShape::Cone:
      return ConeMesh(0.5f, 1, 12, size);
    case PrimitiveShape::Sphere:
      return SphereMesh(0.5f, 12, 8, size);
    case PrimitiveShape::Capsule: {
      // Built round with radius 0.5, then stretched so the caps stay half-spheres.
      float d = std::min(size.x, size.z);
      if (!(d > 0)) return {};
      return CapsuleMesh(0.5f, std::max(1.0f, size.y / d), 12, 3, {size.x, d, size.z});
    }
    case PrimitiveShape::Torus:
      return TorusMesh(kTorusRadius, kTorusTube, 16, 8,
                       {size.x, size.y / (2 * kTorusTube), size.z});
  }
  return {};
}

}  // namespace pt
