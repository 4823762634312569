/*
 * Checks stampVolume, which copies one voxel volume's solid cells into another at an offset or, in
 * carve mode, empties the cells under them, and clearAndStampVolume, which also empties whatever
 * the stamp does not cover. The first tests use small or regular volumes whose result can be
 * worked out by hand. The two table-driven tests run many offsets and extents: the first compares
 * with referenceStamp, a slow loop without block copies, and the second compares the refresh with
 * stampVolume on an empty volume. The second therefore leans on the first for its expected values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "RaycastFixtures.h"
#include "voxel/VolumeStamp.h"

using namespace irr;
using video::SColor;

namespace {

// The stamp as one plain loop over every source cell, clipped cell by cell.
void referenceStamp(VoxelObject& to, s32 ox, s32 oy, s32 oz, s32 ex, s32 ey, s32 ez,
                    const VoxelObject& from, bool carve)
{
    // A zero or negative extent ends a loop before its first pass, and an extent above the
    // source's size stops at that size.
    for (s64 g = 0; g < ey && g < from.sizeY; ++g)
        for (s64 i = 0; i < ez && i < from.sizeZ; ++i)
            for (s64 j = 0; j < ex && j < from.sizeX; ++j)
            {
                // The s64 loop counters widen these sums, so an offset of INT_MAX plus 36 does not
                // wrap to a negative coordinate but fails the upper bound check below.
                const s64 x = ox + j, y = oy + g, z = oz + i;
                if (x < 0 || y < 0 || z < 0 || x >= to.sizeX || y >= to.sizeY || z >= to.sizeZ)
                    continue;
                const u8 value = from.getVoxel(s32(j), s32(g), s32(i));
                // An empty source cell leaves the destination alone in both modes; carving uses
                // the source as a mask and ignores which solid value it holds.
                if (value != 0)
                    setCell(to, s32(x), s32(y), s32(z), carve ? 0 : value);
            }
}

// Returns a copy, so a snapshot taken before a stamp still holds the old cells afterwards. The
// leading size_t makes the whole product size_t.
std::vector<u8> cellsOf(const VoxelObject& volume)
{
    return std::vector<u8>(volume.cells,
                           volume.cells + size_t(volume.sizeX) * volume.sizeY * volume.sizeZ);
}

} // namespace

TEST(StampVolume, CopiesTheNearCornerOfALargerTerrainIntoTheGrid)
{
    // The terrain is larger than the grid along all three axes, so stepping through either volume
    // with the other's row or layer size would shift cells.
    VoxelObject terrain;
    makeVolume(terrain, 150, 70, 140, {SColor(0xFFFFFFFF)});
    fillPattern(terrain, 1);
    VoxelObject grid;
    makeVolume(grid, 128, 64, 128, {SColor(0xFFFFFFFF)});

    stampVolume(&grid, 0, 0, 0, terrain.sizeX, terrain.sizeY, terrain.sizeZ, terrain.cells,
                terrain.sizeX, terrain.sizeY, terrain.sizeZ, false);

    // Counting first gives one failure at most, instead of up to 1,048,576 of them.
    s32 mismatches = 0;
    for (s32 y = 0; y < 64; ++y)
        for (s32 z = 0; z < 128; ++z)
            for (s32 x = 0; x < 128; ++x)
                mismatches += grid.getVoxel(x, y, z) != terrain.getVoxel(x, y, z);
    EXPECT_EQ(mismatches, 0);
}

TEST(StampVolume, NegativeOffsetSkipsTheFirstCellsAndLeavesThePastTheFarEdgeEmpty)
{
    VoxelObject terrain;
    makeVolume(terrain, 100, 2, 3, {SColor(0xFFFFFFFF)});
    // Values run from 1 to 100 along x, so no source cell is empty and each value tells its
    // column.
    for (s32 y = 0; y < 2; ++y)
        for (s32 z = 0; z < 3; ++z)
            for (s32 x = 0; x < 100; ++x)
                setCell(terrain, x, y, z, u8(x + 1));
    VoxelObject grid;
    makeVolume(grid, 128, 64, 128, {SColor(0xFFFFFFFF)});

    stampVolume(&grid, -5, 0, 0, 100, 2, 3, terrain.cells, 100, 2, 3, false);

    for (s32 x = 0; x < 128; ++x)
    {
        // With offset -5, source column 5 (value 6) lands at x 0 and column 99 (value 100) at x
        // 94; from x 95 on no source is left. Row y 1, z 2 is the source's last.
        const u8 expected = x < 95 ? u8(x + 6) : 0;
        ASSERT_EQ(grid.getVoxel(x, 1, 2), expected) << "x " << x;
    }
}

TEST(StampVolume, CopyAddsAndCarveRemovesOnlyUnderSolidSourceCells)
{
    VoxelObject source;
    makeVolume(source, 3, 1, 1, {SColor(0xFFFFFFFF)});
    const u8 sourceRow[3] = {7, 8, 0};
    std::memcpy(source.cells, sourceRow, 3);
    // The four cells cover a solid cell replaced, an empty cell filled, a solid cell under an
    // empty source cell, and a cell beyond the source's three.
    const u8 before[4] = {5, 0, 6, 9};

    struct Case
    {
        bool carve;
        u8 after[4];
    };
    const Case cases[] = {
        {false, {7, 8, 6, 9}},
        {true, {0, 0, 6, 9}},
    };
    for (const Case& c : cases)
    {
        VoxelObject destination;
        makeVolume(destination, 4, 1, 1, {SColor(0xFFFFFFFF)});
        std::memcpy(destination.cells, before, 4);
        stampVolume(&destination, 0, 0, 0, 3, 1, 1, source.cells, 3, 1, 1, c.carve);
        EXPECT_EQ(cellsOf(destination), std::vector<u8>(c.after, c.after + 4))
            << (c.carve ? "carve" : "copy");
    }
}

TEST(StampVolume, EmptySourceChangesNothingInEitherMode)
{
    VoxelObject source;
    makeVolume(source, 20, 5, 20, {SColor(0xFFFFFFFF)});
    for (bool carve : {false, true})
    {
        VoxelObject destination;
        makeVolume(destination, 16, 4, 16, {SColor(0xFFFFFFFF)});
        fillPattern(destination, 9);
        const std::vector<u8> before = cellsOf(destination);
        // The source spans x -2 to 17, y 0 to 4 and z -3 to 16, so the whole destination lies
        // under empty source cells.
        stampVolume(&destination, -2, 0, -3, 20, 5, 20, source.cells, 20, 5, 20, carve);
        EXPECT_EQ(cellsOf(destination), before) << (carve ? "carve" : "copy");
    }
}

// Offsets past every face of the destination, extents below, at and above
// the source's sizes, and rows whose length is not a multiple of the block
// the stamp copies at once.
TEST(StampVolume, ClipsOnEverySideExactlyLikeACellByCellStamp)
{
    struct Case
    {
        s32 ox, oy, oz;
        s32 ex, ey, ez;
    };
    const s32 big = INT_MAX, small = INT_MIN;
    // In a 50 by 20 by 40 destination, offset (49, 19, 39) leaves a single cell, while x offsets
    // 50 and -37 just miss it. Offset (-20, -4, -15) keeps 17 by 5 by 6 cells.
    const Case cases[] = {
        {0, 0, 0, 37, 9, 21},        {-5, 0, 0, 37, 9, 21},    {0, -3, 0, 37, 9, 21},
        {0, 0, -7, 37, 9, 21},       {30, 0, 0, 37, 9, 21},    {0, 15, 0, 37, 9, 21},
        {0, 0, 30, 37, 9, 21},       {-20, -4, -15, 37, 9, 21}, {49, 19, 39, 37, 9, 21},
        {50, 0, 0, 37, 9, 21},       {0, 20, 0, 37, 9, 21},    {0, 0, 40, 37, 9, 21},
        {-37, 0, 0, 37, 9, 21},      {0, -9, 0, 37, 9, 21},    {0, 0, -21, 37, 9, 21},
        {3, 2, 1, 10, 3, 5},         {3, 2, 1, 100, 100, 100}, {3, 2, 1, 0, 9, 21},
        {3, 2, 1, 37, -1, 21},       {small, 0, 0, 37, 9, 21}, {big, big, big, 37, 9, 21},
        {small, small, small, big, big, big},
    };
    VoxelObject source;
    // A row of 37 is two blocks of 16 and 5 cells over.
    makeVolume(source, 37, 9, 21, {SColor(0xFFFFFFFF)});
    fillPattern(source, 3);

    for (bool carve : {false, true})
        for (const Case& c : cases)
        {
            VoxelObject actual, expected;
            makeVolume(actual, 50, 20, 40, {SColor(0xFFFFFFFF)});
            makeVolume(expected, 50, 20, 40, {SColor(0xFFFFFFFF)});
            // Both volumes must start with the same pattern, so that a difference can only come
            // from the stamps, and not empty, so that carving has something to remove.
            fillPattern(actual, 5);
            fillPattern(expected, 5);
            stampVolume(&actual, c.ox, c.oy, c.oz, c.ex, c.ey, c.ez, source.cells, 37, 9, 21, carve);
            referenceStamp(expected, c.ox, c.oy, c.oz, c.ex, c.ey, c.ez, source, carve);
            // Comparing inside EXPECT_TRUE keeps the cell vectors out of the failure message,
            // which names the case instead.
            EXPECT_TRUE(cellsOf(actual) == cellsOf(expected))
                << (carve ? "carve" : "copy") << " at (" << c.ox << ", " << c.oy << ", " << c.oz
                << ") extent (" << c.ex << ", " << c.ey << ", " << c.ez << ")";
        }
}

// Offsets past every face, extents below, at and above the source's sizes,
// rows that are not a multiple of 16 cells: the one-pass refresh leaves what
// emptying and stamping leave, whatever the destination held before.
TEST(ClearAndStampVolume, MatchesEmptyingAndStampingOnEverySide)
{
    struct Case
    {
        s32 ox, oy, oz;
        s32 ex, ey, ez;
    };
    const s32 big = INT_MAX, small = INT_MIN;
    const Case cases[] = {
        {0, 0, 0, 37, 9, 21},     {-5, 0, 0, 37, 9, 21},    {0, -3, 0, 37, 9, 21},
        {0, 0, -7, 37, 9, 21},    {30, 0, 0, 37, 9, 21},    {0, 15, 0, 37, 9, 21},
        {0, 0, 30, 37, 9, 21},    {-20, -4, -15, 37, 9, 21}, {49, 19, 39, 37, 9, 21},
        {50, 0, 0, 37, 9, 21},    {0, 20, 0, 37, 9, 21},    {0, 0, 40, 37, 9, 21},
        {-37, 0, 0, 37, 9, 21},   {3, 2, 1, 10, 3, 5},      {3, 2, 1, 0, 9, 21},
        {3, 2, 1, 37, -1, 21},    {small, 0, 0, 37, 9, 21}, {big, big, big, 37, 9, 21},
        {-1, -1, -1, big, big, big}, {small, small, small, big, big, big},
    };
    VoxelObject source;
    makeVolume(source, 37, 9, 21, {video::SColor(0xFFFFFFFF)});
    fillPattern(source, 3);
    for (const Case& c : cases)
    {
        VoxelObject expected, refreshed;
        makeVolume(expected, 50, 20, 40, {video::SColor(0xFFFFFFFF)});
        makeVolume(refreshed, 50, 20, 40, {video::SColor(0xFFFFFFFF)});
        fillPattern(refreshed, 11);
        // The expected volume starts empty while the refreshed one holds old cells. Where nothing
        // lands, as at x offset 50 or with extent 0, the refresh must still empty all of it.
        stampVolume(&expected, c.ox, c.oy, c.oz, c.ex, c.ey, c.ez, source.cells, 37, 9, 21, false);
        clearAndStampVolume(&refreshed, c.ox, c.oy, c.oz, c.ex, c.ey, c.ez, source.cells, 37, 9, 21);
        EXPECT_TRUE(cellsOf(refreshed) == cellsOf(expected))
            << "offset (" << c.ox << ", " << c.oy << ", " << c.oz << "), extent (" << c.ex << ", "
            << c.ey << ", " << c.ez << ")";
    }

    VoxelObject cleared;
    makeVolume(cleared, 50, 20, 40, {video::SColor(0xFFFFFFFF)});
    fillPattern(cleared, 5);
    // A null source with nonzero sizes and extents must not be read; the call then only empties
    // the destination.
    clearAndStampVolume(&cleared, 0, 0, 0, 37, 9, 21, nullptr, 37, 9, 21);
    EXPECT_TRUE(cellsOf(cleared) == std::vector<u8>(50 * 20 * 40, 0)) << "no source";
}
