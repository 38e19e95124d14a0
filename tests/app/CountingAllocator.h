#pragma once
// The front end's tests replace operator new with one that counts (CountingAllocator.cpp).

namespace pt::test {

// Every operator new of this test program so far.
long long HeapAllocations();

}  // namespace pt::test
