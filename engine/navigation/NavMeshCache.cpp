#include "engine/navigation/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshInternal.h"

namespace pt {
namespace nav {
namespace {

constexpr char kFileMagic[8] = {'P', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};

uint64_t Checksum(const std::vector<unsigned char>& data) {
  Hasher h;
  h.Bytes(data.data(), data.size());
  return h.Value();
}

std::filesystem::path CacheFile(const std::string& folder, uint64_t hash) {
  char name[40];
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(hash));
  return std::filesystem::path(folder) / name;
}

size_t Align4(size_t n) {
  return (n + 3) & ~size_t(3);
}

// Metres from the origin that no scene reaches; squares of such distances stay finite.
constexpr float kMaxFar = 1e6f;

// Metres of ground a tile covers at the least, across and along; any walkable scene has more.
constexpr float kMinTileSide = 1.0f;

// Whether the three floats at p (a point or a float[3], any alignment) are finite and near.
bool Near(const void* p) {
  float v[3];
  std::memcpy(v, p, sizeof v);
  for (float f : v)
    if (!(std::fabs(f) <= kMaxFar)) return false;
  return true;
}

struct FileHeader {
  char magic[8];
  uint32_t version;
  uint32_t size;
  uint64_t hash;
  uint64_t checksum;
};

}  // namespace

std::vector<unsigned char> ReadCacheFile(const std::string& folder, uint64_t hash) {
  std::ifstream in(CacheFile(folder, hash), std::ios::binary);
  if (!in) return {};
  return ReadCacheEntry(in, hash);
}

std::vector<unsigned char> ReadCacheEntry(std::istream& in, uint64_t hash) {
  FileHeader header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return {};
  if (std::memcmp(header.magic, kFileMagic, sizeof kFileMagic) != 0 ||
      header.version != kBuildVersion || header.hash != hash || header.size == 0 ||
      header.size > (1u << 30)) {
    return {};
  }
  // A damaged size would otherwise allocate up to a gigabyte before the read fails.
  const std::streampos blob = in.tellg();
  if (blob < 0 || !in.seekg(0, std::ios::end) || in.tellg() - blob < std::streamoff(header.size))
    return {};
  in.seekg(blob);
  std::vector<unsigned char> data(header.size);
  if (!in.read(reinterpret_cast<char*>(data.data()), header.size)) return {};
  if (Checksum(data) != header.checksum) return {};
  return data;
}

void WriteCacheFile(const std::string& folder, uint64_t hash,
                    const std::vector<unsigned char>& data) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::path file = CacheFile(folder, hash);
  std::filesystem::path temp = file;
  temp += ".tmp";
  FileHeader header{};
  std::memcpy(header.magic, kFileMagic, sizeof kFileMagic);
  header.version = kBuildVersion;
  header.size = static_cast<uint32_t>(data.size());
  header.hash = hash;
  header.checksum = Checksum(data);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    if (!out) {
      Log::Warning("navmesh cache: cannot write " + temp.string());
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  // Renamed into place so that a killed process never leaves half a file under the real name.
  std::filesystem::rename(temp, file, ec);
  if (ec) Log::Warning("navmesh cache: cannot write " + file.string());
}

// Whether a tile blob is what our builds make, with every count and index inside the blob:
// Detour's init trusts the header's counts and the polygons' indices without looking, so a
// damaged or crafted file would otherwise be read out of bounds.
bool ValidTile(const std::vector<unsigned char>& data) {
  if (data.size() < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  std::memcpy(&h, data.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  // Our builds make ground polygons only, each with its detail mesh.
  constexpr int kMaxCount = 1 << 24;
  for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                    h.detailTriCount, h.bvNodeCount}) {
    if (count < 0 || count > kMaxCount) return false;
  }
  if (h.polyCount == 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount ||
      h.detailMeshCount != h.polyCount) {
    return false;
  }
  const size_t expected =
      Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * size_t(h.vertCount)) +
      Align4(sizeof(dtPoly) * size_t(h.polyCount)) +
      Align4(sizeof(dtLink) * size_t(h.maxLinkCount)) +
      Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
      Align4(sizeof(float) * 3 * size_t(h.detailVertCount)) + Align4(4 * size_t(h.detailTriCount)) +
      Align4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
  if (data.size() != expected) return false;
  // Bounds and points within reach of any scene: Detour's nearest point keeps the closest edge
  // by squared distance and reads through a null pointer when every distance overflows.
  if (!Near(h.bmin) || !Near(h.bmax) || !(h.bvQuantFactor > 0 && h.bvQuantFactor <= kMaxFar))
    return false;
  for (int k = 0; k < 3; ++k)
    if (!(h.bmin[k] <= h.bmax[k])) return false;
  // Detour takes a lone tile's ground size as its grid's cell and walks every cell a query box
  // spans: a sliver of a tile would make one query walk billions of them.
  if (!(h.bmax[0] - h.bmin[0] >= kMinTileSide && h.bmax[2] - h.bmin[2] >= kMinTileSide))
    return false;
  const unsigned char* verts = data.data() + Align4(sizeof(dtMeshHeader));
  for (int i = 0; i < h.vertCount; ++i)
    if (!Near(verts + 12 * size_t(i))) return false;

  size_t at = Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * size_t(h.vertCount));
  auto read = [&](auto& out, size_t index) {
    std::memcpy(&out, data.data() + at + index * sizeof out, sizeof out);
  };
  std::vector<dtPoly> polys(size_t(h.polyCount));
  for (int i = 0; i < h.polyCount; ++i) {
    dtPoly& p = polys[size_t(i)];
    read(p, size_t(i));
    if (p.getType() != DT_POLYTYPE_GROUND || p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
      return false;
    for (int k = 0; k < p.vertCount; ++k) {
      if (p.verts[k] >= h.vertCount) return false;
      const unsigned short nei = p.neis[k];
      if (!(nei & DT_EXT_LINK) && nei > h.polyCount) return false;
    }
  }
  at += Align4(sizeof(dtPoly) * size_t(h.polyCount)) +
        Align4(sizeof(dtLink) * size_t(h.maxLinkCount));
  const size_t detailTris = Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
                            Align4(sizeof(float) * 3 * size_t(h.detailVertCount));
  for (int i = 0; i < h.detailMeshCount; ++i) {
    dtPolyDetail d;
    read(d, size_t(i));
    if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
        uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount)) {
      return false;
    }
    const int corners = polys[size_t(i)].vertCount;
    // Detour's nearest point on a polygon falls back on its nearest boundary edge, and reads
    // through a null pointer when the detail triangles mark none.
    bool boundary = false;
    for (int t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = data.data() + at + detailTris + (size_t(d.triBase) + t) * 4;
      for (int k = 0; k < 3; ++k) {
        if (tri[k] >= corners + d.vertCount) return false;
        boundary |= (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
      }
    }
    if (!boundary) return false;
  }
  const unsigned char* detailVerts =
      data.data() + at + Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
  for (int i = 0; i < h.detailVertCount; ++i)
    if (!Near(detailVerts + 12 * size_t(i))) return false;
  at += detailTris + Align4(4 * size_t(h.detailTriCount));
  for (int i = 0; i < h.bvNodeCount; ++i) {
    dtBVNode n;
    read(n, size_t(i));
    // A leaf names a polygon; a negative index skips that many nodes, never past the end.
    if (n.i >= 0 ? n.i >= h.polyCount : int64_t(i) - n.i > h.bvNodeCount) return false;
  }
  return true;
}

}  // namespace nav

namespace {

constexpr int kQueryNodes = 4096;
constexpr int kMemoryCacheEntries = 8;

}  // namespace

std::shared_ptr<const std::vector<unsigned char>> NavMeshCache::Find(uint64_t hash) const {
  auto it = entries_.find(hash);
  return it == entries_.end() ? nullptr : it->second;
}

void NavMeshCache::Put(uint64_t hash, std::shared_ptr<const std::vector<unsigned char>> data) {
  if (entries_.emplace(hash, std::move(data)).second) order_.push_back(hash);
  while (static_cast<int>(order_.size()) > kMemoryCacheEntries) {
    entries_.erase(order_.front());
    order_.pop_front();
  }
}

void NavMeshCache::ClearMemory() {
  entries_.clear();
  order_.clear();
}

std::string NavMeshCache::FileName(uint64_t hash) {
  return nav::CacheFile({}, hash).string();
}

std::shared_ptr<NavMesh> NavMesh::FromData(const std::vector<unsigned char>& data,
                                           const NavBuildSettings& settings, uint64_t hash) {
  if (!nav::ValidTile(data)) return nullptr;
  dtMeshHeader header;
  std::memcpy(&header, data.data(), sizeof header);

  std::shared_ptr<NavMesh> mesh(new NavMesh());
  mesh->settings_ = settings;
  mesh->hash_ = hash;
  mesh->polygons_ = header.polyCount;
  mesh->mesh_ = dtAllocNavMesh();
  mesh->query_ = dtAllocNavMeshQuery();
  if (!mesh->mesh_ || !mesh->query_) return nullptr;
  // Detour writes its links into the tile data, so every mesh gets a copy of its own.
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  if (!copy) return nullptr;
  std::memcpy(copy, data.data(), data.size());
  if (dtStatusFailed(mesh->mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    dtFree(copy);  // a failed init leaves the data with the caller
    return nullptr;
  }
  if (dtStatusFailed(mesh->query_->init(mesh->mesh_, kQueryNodes))) return nullptr;
  return mesh;
}

}  // namespace pt
