// BlockPool: a free list of equal blocks for the small objects that routine events make and drop
// (routine frames, tweens, their callbacks): after a warm-up they come and go without the heap.
//
// Blocks are carved from chunks allocated on demand, up to `maxBlocks`. A request larger than a
// block, or one made while every block is out, goes to the heap and is counted, so a benchmark
// or test can tell that the pool is too small. Blocks are aligned for any type. Thread-safe; the
// users are on the main thread, so the lock is never contended.
//
// PoolAllocator<T> hands the blocks to standard containers and std::allocate_shared; SmallPool()
// and SmallPoolFree() route a size to the smallest of the shared pools that fits it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {

class BlockPool {
public:
    struct Stats {
        std::size_t blockSize = 0;
        std::size_t blocks = 0;             // carved so far
        std::size_t inUse = 0;              // blocks handed out now
        std::uint64_t heapFallbacks = 0;    // requests served by the heap since the start
        std::size_t heapInUse = 0;          // of them, not yet freed
    };

    BlockPool(std::size_t blockSize, std::size_t blocksPerChunk, std::size_t maxBlocks);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Allocate(std::size_t size);
    // `size` is the one given to Allocate.
    void Free(void* p, std::size_t size) noexcept;
    bool Owns(const void* p) const;
    Stats stats() const;
    std::size_t blockSize() const { return block; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    bool Grow();
    bool OwnsLocked(const void* p) const;

    const std::size_t block;
    const std::size_t perChunk;
    const std::size_t maxBlocks;
    mutable std::mutex lock;
    struct Chunk {
        std::unique_ptr<std::byte[]> memory;
        std::size_t blocks;
    };
    std::vector<Chunk> chunks;
    FreeBlock* freeList = nullptr;
    std::size_t carved = 0, inUse = 0, heapInUse = 0;
    std::uint64_t fallbacks = 0;
};

// The shared pools for small objects: 128- and 512-byte blocks; larger sizes go to the heap
// through the 512-byte pool, which counts them.
BlockPool& SmallPoolFor(std::size_t size);

template <class T> struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(SmallPoolFor(n * sizeof(T)).Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SmallPoolFor(n * sizeof(T)).Free(p, n * sizeof(T)); }
    template <class U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};

} // namespace Engine
