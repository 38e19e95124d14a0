#pragma once
// What the navmesh's build, cache and query files share: the input hash and cache files'
// format, and the checks a cached tile passes before Detour reads it. Only engine/navigation
// and the cache's fuzzer include it.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.h"

namespace pt::nav {

// Bumped whenever the build or the file layout changes, so old cache entries are never used.
inline constexpr uint32_t kBuildVersion = 1;

// 64-bit FNV-1a.
class Hasher {
 public:
  void Bytes(const void* data, size_t size) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
  }
  void Float(float f) {
    if (f == 0) f = 0;  // -0 and +0 build the same mesh
    Bytes(&f, sizeof f);
  }
  void U32(uint32_t v) { Bytes(&v, sizeof v); }
  void V3(Vec3 v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

// The cached blob for hash in folder, or empty when the file is missing, stale or damaged.
std::vector<unsigned char> ReadCacheFile(const std::string& folder, uint64_t hash);
// The same from a cache file's bytes in a stream.
std::vector<unsigned char> ReadCacheEntry(std::istream& in, uint64_t hash);
// Writes the blob for hash into folder (made if missing); failures are logged, not fatal.
void WriteCacheFile(const std::string& folder, uint64_t hash,
                    const std::vector<unsigned char>& data);

// Whether a tile blob is what our builds make, with every count and index inside the blob.
bool ValidTile(const std::vector<unsigned char>& data);

}  // namespace pt::nav
