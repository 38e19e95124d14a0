#pragma once
// The front end's tests replace operator new with one that counts (CountingAllocator.cpp).

namespace pt::test {

// Every operator new of the calling thread so far.
long long HeapAllocations();

}  // namespace pt::test
