#pragma once
// Procedural low-poly meshes for the front end to upload. Every mesh is flat shaded: each face
// has its own vertices carrying the face's normal. Triangles wind so that Cross(b - a, c - a)
// points out of the shape (the front end picks its front-face rule to match).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace pt {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;  // unit length
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  size_t TriangleCount() const { return indices.size() / 3; }
};

enum class PrimitiveShape : uint8_t { Box, Cylinder, Sphere, Capsule, Plane, Cone, Torus };

// Content names: "Box", "Cylinder", "Sphere", "Capsule", "Plane", "Cone", "Torus".
std::string_view PrimitiveShapeName(PrimitiveShape shape);
std::optional<PrimitiveShape> FindPrimitiveShape(std::string_view name);

// Written in content by its name.
template <>
struct FieldTraits<PrimitiveShape> {
  static constexpr const char* kName = "shape";
  static Json Save(const PrimitiveShape& v, const DumpContext&);
  static std::string Load(PrimitiveShape& v, const Json& j, LoadContext&);
};

// The shape filling a box of size (x, y, z) centred on the origin, its axis along y:
//   Box, Sphere (an ellipsoid if the sizes differ), Cylinder, Cone (apex up)  fill the box;
//   Capsule  radius half the smaller of x and z, total height y (at least twice the radius);
//   Plane    an x by z quad at y 0 facing +y (one-sided, not closed);
//   Torus    outer diameter x by z, tube thickness y.
MeshData MakePrimitive(PrimitiveShape shape, Vec3 size);

MeshData MakeBox(Vec3 size);
MeshData MakePlane(float width, float depth);
MeshData MakeCylinder(float radius, float height, int segments = 12);
MeshData MakeCone(float radius, float height, int segments = 12);
MeshData MakeSphere(float radius, int segments = 12, int rings = 8);
// height is the total, caps included; ringsPerCap bands of latitude in each half-sphere.
MeshData MakeCapsule(float radius, float height, int segments = 12, int ringsPerCap = 3);
// radius from the centre to the middle of the tube; tube is the tube's radius.
MeshData MakeTorus(float radius, float tube, int segments = 16, int sides = 8);

}  // namespace pt
