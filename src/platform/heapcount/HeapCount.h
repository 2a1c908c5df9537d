// Heap allocation counting for the frame statistics, the benchmarks and the allocation tests.
//
// The engine_heapcount library replaces the global operator new with a malloc-backed one that
// counts every call on every thread. Only programs that link that library get it (the game for
// --stats, the allocation tests and benchmarks); everything else keeps the standard allocator.
// Sanitizer builds keep their own allocator, which checks new/delete pairs: nothing is counted.
#pragma once

#include <cstdint>

namespace Engine {

// False in sanitizer builds, where the count stays 0.
bool HeapAllocationsCounted();
// Calls of operator new (all forms but the aligned ones) since the process started.
std::uint64_t HeapAllocationCount();

} // namespace Engine
