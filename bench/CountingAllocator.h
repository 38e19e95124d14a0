#pragma once
// Replaces the program's operator new with one that counts every allocation; include it in one
// source file of a benchmark program.

#include <cstdlib>
#include <new>

namespace pt::bench {
inline long long allocations = 0;  // every operator new since the program began
}  // namespace pt::bench

// Out of line: inlined, g++ sees malloc under new and free under delete and warns of a
// mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++pt::bench::allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
