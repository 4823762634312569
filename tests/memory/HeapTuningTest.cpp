// Freed heap at the top of the heap stays with the program once it is
// tuned: the next allocations of the same size reuse those pages instead of
// faulting fresh ones in. (The C library's own default hands anything over
// 128 KiB back at once.)

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "memory/HeapTuning.h"

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)

TEST(HeapTuning, FreedBlocksAtTheTopOfTheHeapAreKept)
{
    keepFreedHeapPages();
    // Blocks well under the size the C library maps on their own, so they
    // come from the heap; 16 MiB of them, freed last to first so that the
    // free space gathers at the top.
    const size_t blockBytes = 64 * 1024, blocks = 256;
    std::vector<void*> held;
    held.reserve(blocks);
    const size_t before = mallinfo2().arena;
    for (size_t i = 0; i < blocks; ++i)
        held.push_back(std::malloc(blockBytes));
    const size_t grown = mallinfo2().arena;
    ASSERT_GE(grown, before + blocks * blockBytes) << "the blocks did not come from the heap";
    for (size_t i = blocks; i-- > 0;)
        std::free(held[i]);
    const size_t after = mallinfo2().arena;
    EXPECT_EQ(after, grown) << "freed heap was handed back";
    // A second round fits in what is kept.
    for (size_t i = 0; i < blocks; ++i)
        held[i] = std::malloc(blockBytes);
    EXPECT_EQ(mallinfo2().arena, grown) << "the heap grew again for blocks it had";
    for (size_t i = blocks; i-- > 0;)
        std::free(held[i]);
}

#endif

} // namespace
