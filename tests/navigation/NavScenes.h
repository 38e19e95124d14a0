#pragma once
// Small navigation scenes shared by the navigation tests.

#include <memory>

#include "engine/navigation/NavMesh.h"

namespace pt::navtest {

inline constexpr float kFrame = 1.0f / 60.0f;
// The building of BuildingScene: an 8 x 8 block, 3 high, in the middle of a 30 x 30 square.
inline constexpr float kBuildingHalf = 4.0f;

inline NavMeshInput BuildingScene() {
  NavMeshInput in;
  in.AddGroundRect({0, 0, 0}, {30, 30});
  in.AddBox({{0, 1.5f, 0}, {kBuildingHalf, 1.5f, kBuildingHalf}, {}, false});
  return in;
}

inline std::shared_ptr<NavMesh> BuildingMesh() {
  static std::shared_ptr<NavMesh> mesh = NavMesh::Build(BuildingScene());
  return mesh;
}

// A square town of size x size metres: blocks of `block` metres with `street`-wide streets
// between them and around the edge, each block a building of its own height.
inline NavMeshInput TownScene(float size, float block = 8, float street = 4) {
  NavMeshInput in;
  in.AddGroundRect({0, 0, 0}, {size, size});
  const float pitch = block + street;
  const int count = static_cast<int>((size - street) / pitch);
  const float first = -0.5f * (count * pitch - street) + 0.5f * block;
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j) {
      float height = 3.0f + static_cast<float>((i * 7 + j * 3) % 4);
      in.AddBox({{first + i * pitch, 0.5f * height, first + j * pitch},
                 {0.5f * block, 0.5f * height, 0.5f * block},
                 Quat::Euler(0, static_cast<float>((i + j) % 3) * 2.0f, 0),
                 false});
    }
  }
  return in;
}

inline bool InsideBuilding(Vec3 p, float margin = 0.05f) {
  float h = kBuildingHalf - margin;
  return p.x > -h && p.x < h && p.z > -h && p.z < h;
}

}  // namespace pt::navtest
