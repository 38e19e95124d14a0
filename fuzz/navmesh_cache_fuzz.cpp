// libFuzzer target: any bytes as a navmesh cache file, read as a runtime reads one from the
// device's cache or the content's folder. The reader must refuse it or give a tile that the
// check lets Detour load, and queries on that mesh must stay inside it.

#include <DetourNavMesh.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshInternal.h"

namespace {

// The file's header: magic (8), version, size (4 each), hash, checksum (8 each).
constexpr size_t kHeaderBytes = 32;
constexpr size_t kHashAt = 16;

void Query(const pt::NavMesh& mesh) {
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.Detour())->getTile(0);
  if (!tile || !tile->header) return;
  const float* lo = tile->header->bmin;
  const float* hi = tile->header->bmax;
  pt::Vec3 a{lo[0], lo[1], lo[2]}, b{hi[0], hi[1], hi[2]};
  pt::Vec3 mid = (a + b) * 0.5f;
  pt::Vec3 nearest;
  mesh.FindNearest(mid, &nearest, {100, 100, 100});
  pt::NavPath path;
  mesh.FindPath(a, b, &path);
  mesh.FindPath(b, mid, &path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    pt::Log::SetStderr(false);
    return true;
  }();
  (void)quiet;
  // The key the file claims, so that the reader goes on past its key check.
  uint64_t hash = 0;
  if (size >= kHashAt + sizeof hash) std::memcpy(&hash, data + kHashAt, sizeof hash);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<unsigned char> tile = pt::nav::ReadCacheEntry(in, hash);
  // A crafted file can carry a checksum that fits, so the tile check sees the payload either way.
  if (tile.empty() && size > kHeaderBytes) tile.assign(data + kHeaderBytes, data + size);
  if (auto mesh = pt::NavMesh::FromData(tile, pt::NavBuildSettings{}, hash)) Query(*mesh);
  return 0;
}
