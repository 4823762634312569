// A frame of the whole-scene renderer allocates nothing once the renderer
// is sized: the tables come from resize, the threads from the pool.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "HandBuiltScene.h"
#include "raycast/FineRenderer.h"
#include "threads/WorkerPool.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
// Through a pointer, which keeps the compiler from pairing the frees below
// with the news of the code it inlines them into.
void (*volatile releaseBlock)(void*) = std::free;

} // namespace

// Every allocation of this test program passes here.
void* operator new(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    releaseBlock(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    releaseBlock(block);
}

namespace {

using namespace irr;

TEST(FineRendererFrames, AFrameAfterTheFirstAllocatesNothing)
{
    const HandBuiltScene built;
    WorkerPool pool(4);
    FineRenderer renderer;
    std::vector<u32> pixels(320 * 240);
    const FineCamera camera = built.usualCamera(320.0f / 240.0f);
    renderer.resize(320, 240, 1);
    renderer.trace(built.scene, camera, pool);
    renderer.shade(pixels.data(), 320, pool);

    counting = true;
    for (s32 frame = 0; frame < 5; ++frame)
    {
        renderer.resize(320, 240, 1);  // the same size: nothing to do
        renderer.trace(built.scene, camera, pool);
        renderer.shade(pixels.data(), 320, pool);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);

    // A resize does allocate: the count sees allocations at all.
    counting = true;
    renderer.resize(640, 480, 1);
    counting = false;
    EXPECT_GT(allocations.load(), 0);
}

} // namespace
