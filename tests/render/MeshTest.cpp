/*
 * Checks generated meshes by geometric properties instead of stored vertex lists. Three helpers do
 * the work: one proves that a surface has no holes, one that its faces and normals point outward,
 * one that it spans the requested size. The tests run these over the primitive shapes at several
 * sizes and over the generators with small segment counts. The plane, being open, has its own
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/Mesh.h"

namespace pt {
namespace {

using Key = std::tuple<long, long, long>;

// Rounds a position to steps of 1/10000, so 0.3 and 0.30001 both give 3000. Faces that meet at an
// edge carry their own vertices with their own normals; the rounded key makes those count as one
// point.
Key Weld(Vec3 p) {
  auto q = [](float v) { return std::lround(v * 1e4f); };
  return {q(p.x), q(p.y), q(p.z)};
}

// Closed: with positions welded, every edge is used once in each direction by two triangles.
void ExpectClosed(const MeshData& mesh) {
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      Key a = Weld(mesh.vertices[mesh.indices[t + e]].position);
      // The modulo closes the triangle: corners 0-1, 1-2 and 2-0. Direction matters, as a
      // neighbour with the same winding runs along the shared edge the other way.
      Key b = Weld(mesh.vertices[mesh.indices[t + (e + 1) % 3]].position);
      ++edges[{a, b}];
    }
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << "edge used twice the same way";
    auto back = edges.find({edge.second, edge.first});
    EXPECT_TRUE(back != edges.end() && back->second == 1) << "open edge";
  }
}

// Outward: each face's winding normal, and the normal its vertices carry, point away from
// the inside point nearest the face (the centre, or the tube's circle for a torus).
void ExpectOutward(const MeshData& mesh, float tubeCircle = 0) {
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[t]];
    const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
    Vec3 centroid = (a.position + b.position + c.position) / 3.0f;
    // Drops the centroid to the plane y = 0 and moves it out to the tube's circle. With a circle
    // of radius 1, a centroid at (1.2, 0.1, 0) gives (1, 0, 0), so outward there is (0.2, 0.1, 0).
    // A radius of 0 gives the centre.
    Vec3 inside = Vec3{centroid.x, 0, centroid.z}.Normalized() * tubeCircle;
    Vec3 wound = Cross(b.position - a.position, c.position - a.position).Normalized();
    EXPECT_GT(Dot(wound, centroid - inside), 0) << "face " << t / 3 << " winds inward";
    for (const MeshVertex* v : {&a, &b, &c}) {
      // Vertex normals must match the face normal to within about 0.8 degrees. Shading is
      // therefore flat, and a generator that shared smoothed vertices between tilted faces would
      // fail.
      EXPECT_NEAR(Dot(v->normal, wound), 1.0f, 1e-4f) << "face " << t / 3;
    }
  }
}

// Checks that the bounding box is centred on the origin with half the size on each side; a height
// of 0.5 must reach from -0.25 to 0.25. The start values are inside out, so a mesh without
// vertices fails.
void ExpectFills(const MeshData& mesh, Vec3 size) {
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const MeshVertex& v : mesh.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  EXPECT_NEAR(hi.x, size.x / 2, 1e-4f);
  EXPECT_NEAR(lo.x, -size.x / 2, 1e-4f);
  EXPECT_NEAR(hi.y, size.y / 2, 1e-4f);
  EXPECT_NEAR(lo.y, -size.y / 2, 1e-4f);
  EXPECT_NEAR(hi.z, size.z / 2, 1e-4f);
  EXPECT_NEAR(lo.z, -size.z / 2, 1e-4f);
}

TEST(Mesh, PrimitivesAreClosedOutwardAndFillTheirSize) {
  const PrimitiveShape solids[] = {PrimitiveShape::Box,    PrimitiveShape::Cylinder,
                                   PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                   PrimitiveShape::Cone,   PrimitiveShape::Torus};
  const Vec3 sizes[] = {{1, 1, 1}, {2, 0.5f, 1}, {0.6f, 2, 0.6f}};
  for (PrimitiveShape shape : solids) {
    for (Vec3 size : sizes) {
      SCOPED_TRACE(std::string(PrimitiveShapeName(shape)) + " " + std::to_string(size.x) + " " +
                   std::to_string(size.y) + " " + std::to_string(size.z));
      MeshData mesh = MakePrimitive(shape, size);
      ASSERT_GT(mesh.TriangleCount(), 4u);
      ASSERT_EQ(mesh.indices.size() % 3, 0u);
      // The helpers below index the vertices without a check of their own, so a bad index has to
      // end the test here.
      for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
      ExpectClosed(mesh);
      // Every solid but the torus is convex round its centre, stretched or not; the torus is
      // tested against its tube's circle, which stays a circle while x and z match.
      if (shape != PrimitiveShape::Torus || size.x == size.z) {
        // At size 1 the circle has radius 0.35, which leaves 0.15 for the tube to reach the
        // half-width of 0.5. Size (2, 0.5, 1) is left out for the torus, as x and z differ.
        ExpectOutward(mesh, shape == PrimitiveShape::Torus ? 0.35f * size.x : 0.0f);
      }
      // A capsule lower than its narrower width is not held to its size. For (2, 0.5, 1) the
      // height 0.5 is below min(2, 1) = 1, so the check is skipped.
      if (shape != PrimitiveShape::Capsule || size.y >= std::min(size.x, size.z)) {
        ExpectFills(mesh, size);
      }
    }
  }
}

TEST(Mesh, SizedGeneratorsAreClosedAndOutward) {
  struct Case {
    const char* name;
    MeshData mesh;
    // Radius of the circle handed to ExpectOutward. Only the torus needs one, equal to the first
    // argument of its generator.
    float tube;
  } cases[] = {
      {"cylinder", MakeCylinder(0.3f, 2, 5), 0},
      {"cone", MakeCone(1, 0.5f, 3), 0},
      {"sphere", MakeSphere(2, 7, 3), 0},
      {"capsule", MakeCapsule(0.5f, 3, 9, 2), 0},
      {"round capsule", MakeCapsule(0.5f, 0.2f), 0},
      {"torus", MakeTorus(1, 0.25f, 10, 5), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectClosed(c.mesh);
    ExpectOutward(c.mesh, c.tube);
  }
}

TEST(Mesh, PlaneIsOneQuadFacingUp) {
  // The height of 9 must have no effect: all vertices lie at y = 0, with x at 4 / 2 = 2 and z at 2
  // / 2 = 1 to either side.
  MeshData plane = MakePrimitive(PrimitiveShape::Plane, {4, 9, 2});
  ASSERT_EQ(plane.TriangleCount(), 2u);
  for (const MeshVertex& v : plane.vertices) {
    EXPECT_EQ(v.normal, Vec3::Up());
    EXPECT_EQ(v.position.y, 0);
    EXPECT_FLOAT_EQ(std::fabs(v.position.x), 2);
    EXPECT_FLOAT_EQ(std::fabs(v.position.z), 1);
  }
  const MeshVertex& a = plane.vertices[plane.indices[0]];
  const MeshVertex& b = plane.vertices[plane.indices[1]];
  const MeshVertex& c = plane.vertices[plane.indices[2]];
  // The winding has to agree with the upward normals, which are stored separately and could differ
  // from it.
  EXPECT_GT(Cross(b.position - a.position, c.position - a.position).y, 0);
}

TEST(Mesh, ShapeNamesRoundTrip) {
  // Relies on the shapes being numbered from 0 without gaps and on Torus being the last; a shape
  // added after it would not be covered.
  for (int i = 0; i <= static_cast<int>(PrimitiveShape::Torus); ++i) {
    auto shape = static_cast<PrimitiveShape>(i);
    EXPECT_EQ(FindPrimitiveShape(PrimitiveShapeName(shape)), shape);
  }
  EXPECT_FALSE(FindPrimitiveShape("Teapot"));
}

}  // namespace
}  // namespace pt
