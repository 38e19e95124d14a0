#include "tests/app/CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace {
// Per thread: a frame's count must not take in what the store's checkpoint thread allocates
// meanwhile.
thread_local long long allocations = 0;
}  // namespace

// Every plain, array and nothrow form goes through malloc and free, so no pair ever mixes this
// allocator with the runtime's (AddressSanitizer reports such a mix). The aligned forms stay the
// runtime's own, paired among themselves. Out of line: inlined, g++ sees malloc under new and
// free under delete and warns of a mismatch.
namespace {
[[gnu::noinline]] void* Counted(std::size_t size) noexcept {
  ++allocations;
  return std::malloc(size ? size : 1);
}
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Counted(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Counted(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace pt::test {

long long HeapAllocations() {
  return allocations;
}

}  // namespace pt::test
