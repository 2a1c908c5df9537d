/*
 * Replaces the global new and delete operators with malloc and free, bumping one shared atomic
 * counter per allocation; under AddressSanitizer only stub queries remain.
 */
#include "platform/heapcount/HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so allocations made by static constructors before main are counted too.
std::atomic<std::uint64_t> allocations{0};
} // namespace

#if !defined(__SANITIZE_ADDRESS__)
namespace Engine {
bool HeapAllocationsCounted() { return true; }
std::uint64_t HeapAllocationCount() { return allocations.load(std::memory_order_relaxed); }
} // namespace Engine

// Our operator new is malloc-backed, so free() is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    // Relaxed order is enough: the total stays exact, but orders no other memory between threads.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhaustion here, so a zero-byte request
    // asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Counted once, inside the scalar form.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#else
namespace Engine {
bool HeapAllocationsCounted() { return false; }
std::uint64_t HeapAllocationCount() { return 0; }
} // namespace Engine
#endif
