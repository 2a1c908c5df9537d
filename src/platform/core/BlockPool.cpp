/*
 * Serves small requests from a list of free blocks that is threaded through the blocks' own
 * memory. Allocate pops the head, calls Grow when the list is empty, and turns to the heap when
 * that fails or the size doesn't fit; Free uses the address to tell which of the two it came from.
 * One mutex guards list, chunks and counters, and Grow and OwnsLocked expect it to be held.
 */
#include "platform/core/BlockPool.h"

#include <algorithm>
#include <functional>
#include <new>

namespace Engine {

namespace {
constexpr std::size_t ALIGN = alignof(std::max_align_t);
// A free block must have room for the list pointer, and a multiple of ALIGN keeps its neighbours
// aligned too. With ALIGN 16, 100 becomes 112.
std::size_t RoundUp(std::size_t n) { return (std::max(n, sizeof(void*)) + ALIGN - 1) / ALIGN * ALIGN; }
} // namespace

BlockPool::BlockPool(std::size_t blockSize, std::size_t blocksPerChunk, std::size_t maximum)
    : block(RoundUp(blockSize)), perChunk(std::max<std::size_t>(1, blocksPerChunk)), maxBlocks(maximum) {}

BlockPool::~BlockPool() = default;

bool BlockPool::Grow() {
    // The last chunk is cut to what the maximum leaves: with 64 per chunk and a maximum of 100,
    // chunks of 64 and 36, then none.
    std::size_t n = std::min(perChunk, maxBlocks - carved);
    if (n == 0) return false;
    // operator new[] of std::byte gives the default new alignment, which is max_align_t's.
    auto chunk = std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[n * block]);
    if (!chunk) return false;
    // Runs backwards so that the list hands out the blocks in ascending address order.
    for (std::size_t i = n; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk.get() + i * block);
        b->next = freeList;
        freeList = b;
    }
    carved += n;
    chunks.push_back(Chunk{std::move(chunk), n});
    return true;
}

void* BlockPool::Allocate(std::size_t size) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (size <= block && (freeList || Grow())) {
            FreeBlock* b = freeList;
            freeList = b->next;
            ++inUse;
            return b;
        }
        ++fallbacks;
        ++heapInUse;
    }
    return ::operator new(size);
}

void BlockPool::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The size alone can't decide: a small request made while the pool was exhausted came from
        // the heap.
        if (size <= block && OwnsLocked(p)) {
            auto* b = static_cast<FreeBlock*>(p);
            b->next = freeList;
            freeList = b;
            --inUse;
            return;
        }
        --heapInUse;
    }
    ::operator delete(p);
}

bool BlockPool::OwnsLocked(const void* p) const {
    const auto* at = static_cast<const std::byte*>(p);
    // std::less orders pointers into unrelated allocations, which the built-in < does not promise.
    std::less<const std::byte*> before;
    for (const auto& c : chunks) {
        const std::byte* start = c.memory.get();
        if (!before(at, start) && before(at, start + c.blocks * block)) return true;
    }
    return false;
}

bool BlockPool::Owns(const void* p) const {
    std::lock_guard<std::mutex> guard(lock);
    return OwnsLocked(p);
}

BlockPool::Stats BlockPool::stats() const {
    std::lock_guard<std::mutex> guard(lock);
    return Stats{block, carved, inUse, fallbacks, heapInUse};
}

// The size picks the pool, so a block must be freed with the size it was requested with: 128 goes
// to the first pool, 129 to the second.
BlockPool& SmallPoolFor(std::size_t size) {
    // Never destroyed: objects in them may be freed by other statics' destructors at exit.
    static BlockPool* small = new BlockPool(128, 64, 8192);
    static BlockPool* medium = new BlockPool(512, 32, 4096);
    return size <= small->blockSize() ? *small : *medium;
}

} // namespace Engine
