// The block pool behind routine frames and tweens, and the inline callable holder.
#include "platform/core/BlockPool.h"
#include "platform/core/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using namespace Engine;

namespace {

TEST(BlockPool, AFreedBlockIsTheNextOneHandedOut) {
    BlockPool pool(64, 4, 16);
    void* a = pool.Allocate(40);
    void* b = pool.Allocate(64);
    EXPECT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t), 0u);
    pool.Free(a, 40);
    EXPECT_EQ(pool.Allocate(10), a);
    EXPECT_EQ(pool.stats().inUse, 2u);
    EXPECT_EQ(pool.stats().blocks, 4u); // one chunk carved
    EXPECT_EQ(pool.stats().heapFallbacks, 0u);
}

TEST(BlockPool, ExhaustedOrTooSmallItFallsBackToTheHeapAndCountsIt) {
    BlockPool pool(64, 4, 6); // chunks of 4, then the 2 left
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i) blocks.push_back(pool.Allocate(64));
    for (void* p : blocks) EXPECT_TRUE(pool.Owns(p));
    EXPECT_EQ(pool.stats().blocks, 6u);

    void* spill = pool.Allocate(64); // every block is out
    void* large = pool.Allocate(65); // larger than a block
    EXPECT_FALSE(pool.Owns(spill));
    EXPECT_FALSE(pool.Owns(large));
    EXPECT_EQ(pool.stats().heapFallbacks, 2u);
    EXPECT_EQ(pool.stats().heapInUse, 2u);
    static_cast<char*>(large)[64] = 1; // really 65 bytes

    // A heap block of block size freed after a pool block came back goes to the heap, not the list.
    pool.Free(blocks[0], 64);
    pool.Free(spill, 64);
    pool.Free(large, 65);
    EXPECT_EQ(pool.stats().heapInUse, 0u);
    EXPECT_EQ(pool.Allocate(64), blocks[0]);
    EXPECT_EQ(pool.stats().heapFallbacks, 2u);
}

TEST(BlockPool, SharedObjectsAndContainersLiveInTheSmallPools) {
    BlockPool& pool = SmallPoolFor(sizeof(std::array<char, 100>));
    const BlockPool::Stats before = pool.stats();
    {
        auto shared = std::allocate_shared<std::array<char, 100>>(PoolAllocator<std::array<char, 100>>());
        std::weak_ptr<std::array<char, 100>> weak = shared;
        shared.reset();
        EXPECT_EQ(pool.stats().inUse, before.inUse + 1); // the weak handle keeps the block
    }
    std::vector<int, PoolAllocator<int>> numbers;
    for (int i = 0; i < 100; ++i) numbers.push_back(i); // grows past the small blocks
    EXPECT_EQ(numbers[99], 99);
    numbers = {};
    EXPECT_EQ(pool.stats().inUse, before.inUse);
    EXPECT_EQ(pool.stats().heapFallbacks, before.heapFallbacks);
}

TEST(InlineFunction, SmallCapturesStayInsideLargeOnesGoToTheHeap) {
    int calls = 0;
    std::array<char, 56> small{};
    InlineFunction<int(int)> inside = [&calls, small](int x) { return ++calls + x + small[0]; };
    EXPECT_TRUE(inside.IsInline());
    EXPECT_EQ(inside(10), 11);

    std::array<char, 200> big{};
    big[0] = 5;
    InlineAction outside = [&calls, big] { calls += big[0]; };
    EXPECT_FALSE(outside.IsInline());
    InlineAction moved = std::move(outside);
    EXPECT_FALSE(outside);
    moved();
    EXPECT_EQ(calls, 6);

    auto counter = std::make_shared<int>(0);
    {
        InlineAction holds = [counter] { ++*counter; };
        InlineAction other = std::move(holds);
        other();
        EXPECT_EQ(counter.use_count(), 2); // moved, not copied
    }
    EXPECT_EQ(counter.use_count(), 1); // destroyed with its holder
    EXPECT_EQ(*counter, 1);
}

TEST(InlineFunction, AnEmptyStdFunctionOrNullPointerMakesAnEmptyHolder) {
    std::function<void()> empty;
    void (*none)() = nullptr;
    EXPECT_FALSE(InlineAction(empty));
    EXPECT_FALSE(InlineAction(none));
    EXPECT_FALSE(InlineAction(nullptr));
    EXPECT_THROW(InlineAction()(), std::bad_function_call);
    int calls = 0;
    std::function<void()> set = [&calls] { ++calls; };
    InlineAction wrapped(set);
    ASSERT_TRUE(wrapped);
    wrapped();
    EXPECT_EQ(calls, 1);
}

} // namespace
