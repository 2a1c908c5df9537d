// Heap allocation counting for the frame statistics, the benchmarks and the allocation tests.
//
// HeapCount.cpp replaces the global operator new with a malloc-backed one that counts every
// call, on every thread. The replacement is linked into a program only when the program calls
// HeapAllocationCount (the object file is pulled from the library for it), so programs that
// never ask keep the standard allocator.
#pragma once

#include <cstdint>

namespace Engine {

// Calls of operator new (all forms but the aligned ones) since the process started.
std::uint64_t HeapAllocationCount();

} // namespace Engine
