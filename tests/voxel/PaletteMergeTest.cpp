#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RaycastFixtures.h"
#include "voxel/PaletteMerge.h"

using namespace irr;
using video::SColor;

namespace {

std::vector<u8> cellsOf(const VoxelObject& volume)
{
    return std::vector<u8>(volume.cells,
                           volume.cells + size_t(volume.sizeX) * volume.sizeY * volume.sizeZ);
}

} // namespace

TEST(MergePalettes, KeepsGridColoursFirstThenAddsNewTerrainColoursOnceInOrder)
{
    const SColor white(0xFFFFFFFF), a(0xFF102030), b(0xFF405060), c(0xFF708090);
    VoxelObject grid, terrain;
    makeVolume(grid, 2, 1, 1, {white});
    makeVolume(terrain, 7, 1, 1, {a, b, a, white, c});
    const u8 cells[7] = {0, 1, 2, 3, 4, 5, 9};  // 9 lies past the terrain's palette
    std::memcpy(terrain.cells, cells, 7);

    mergePalettes(&grid, &terrain);

    const std::vector<u32> table = {white.color, a.color, b.color, c.color};
    EXPECT_EQ(paletteOf(grid), table);
    EXPECT_EQ(paletteOf(terrain), table);
    EXPECT_NE(grid.palette, terrain.palette);
    EXPECT_EQ(cellsOf(terrain), (std::vector<u8>{0, 2, 3, 2, 1, 4, 9}));
}

TEST(MergePalettes, SamePaletteKeepsTheTableAndMapsToTheFirstEqualEntry)
{
    const SColor x(0xFF111111), y(0xFF222222);
    VoxelObject grid, terrain;
    makeVolume(grid, 1, 1, 1, {x, y, x});
    makeVolume(terrain, 4, 1, 1, {x, y, x});
    const u8 cells[4] = {1, 2, 3, 0};
    std::memcpy(terrain.cells, cells, 4);

    mergePalettes(&grid, &terrain);

    EXPECT_EQ(paletteOf(grid), (std::vector<u32>{x.color, y.color, x.color}));
    EXPECT_EQ(paletteOf(terrain), paletteOf(grid));
    EXPECT_EQ(cellsOf(terrain), (std::vector<u8>{1, 2, 1, 0}));
}

TEST(MergePalettes, MergingTheSameTerrainAgainChangesNothing)
{
    VoxelObject grid, terrain;
    makeVolume(grid, 1, 1, 1, {SColor(0xFFFFFFFF)});
    makeVolume(terrain, 8, 2, 8, {SColor(0xFF0000FF), SColor(0xFFFFFFFF), SColor(0xFF00FF00)});
    for (s32 i = 0; i < 128; ++i)
        terrain.cells[i] = u8(i % 4);

    mergePalettes(&grid, &terrain);
    const std::vector<u32> gridAfterFirst = paletteOf(grid);
    const std::vector<u32> terrainAfterFirst = paletteOf(terrain);
    const std::vector<u8> cellsAfterFirst = cellsOf(terrain);
    mergePalettes(&grid, &terrain);

    EXPECT_EQ(gridAfterFirst.size(), 3u);
    EXPECT_EQ(paletteOf(grid), gridAfterFirst);
    EXPECT_EQ(paletteOf(terrain), terrainAfterFirst);
    EXPECT_EQ(cellsOf(terrain), cellsAfterFirst);
}

// A heightmap read again from its file comes with its original palette and
// cells; the table must not grow again and the cells must mean the same.
TEST(MergePalettes, CyclingBackToAMergedHeightmapAddsNoColours)
{
    const std::vector<SColor> firstColours = {SColor(0xFF800000), SColor(0xFF008000)};
    const std::vector<SColor> secondColours = {SColor(0xFF000080), SColor(0xFF800000),
                                               SColor(0xFF808000)};
    const u8 firstCells[4] = {1, 2, 0, 2};
    VoxelObject grid, first, second, firstAgain;
    makeVolume(grid, 1, 1, 1, {SColor(0xFFFFFFFF)});
    makeVolume(first, 4, 1, 1, firstColours);
    std::memcpy(first.cells, firstCells, 4);
    makeVolume(second, 1, 1, 1, secondColours);
    makeVolume(firstAgain, 4, 1, 1, firstColours);
    std::memcpy(firstAgain.cells, firstCells, 4);

    mergePalettes(&grid, &first);
    mergePalettes(&grid, &second);
    const std::vector<u32> table = paletteOf(grid);
    mergePalettes(&grid, &firstAgain);

    EXPECT_EQ(table, (std::vector<u32>{0xFFFFFFFF, 0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000}));
    EXPECT_EQ(paletteOf(grid), table);
    EXPECT_EQ(cellsOf(firstAgain), cellsOf(first));
}

// 300 distinct terrain colours behind the grid's white: only 254 fit. The
// terrain colour 254 is stored as (red 100, green 3) and has no place, so
// its cells take the nearest colour, (red 100, green 0): table entry 101,
// cell value 102.
TEST(MergePalettes, ColoursPastTheByteLimitTakeTheNearestColourOfTheTable)
{
    std::vector<SColor> colours;
    for (u32 i = 0; i < 254; ++i)
        colours.push_back(SColor(255, i, 0, 0));
    colours.push_back(SColor(255, 100, 3, 0));
    for (u32 i = 255; i < 300; ++i)
        colours.push_back(SColor(255, 0, 200, i - 200));
    VoxelObject grid, terrain;
    makeVolume(grid, 1, 1, 1, {SColor(0xFFFFFFFF)});
    makeVolume(terrain, 256, 1, 1, colours);
    for (s32 v = 0; v < 256; ++v)
        terrain.cells[v] = u8(v);

    mergePalettes(&grid, &terrain);

    ASSERT_EQ(grid.paletteSize, 255);
    ASSERT_EQ(terrain.paletteSize, 255);
    EXPECT_EQ(grid.palette[0].color, 0xFFFFFFFFu);
    for (s32 j = 1; j < 255; ++j)
        ASSERT_EQ(grid.palette[j], colours[j - 1]) << "entry " << j;
    EXPECT_EQ(terrain.cells[0], 0);
    for (s32 v = 1; v <= 254; ++v)
        ASSERT_EQ(terrain.cells[v], v + 1) << "value " << v;
    EXPECT_EQ(terrain.cells[255], 102);
}

// A second terrain merged into a full table adds nothing; its colours are
// all drawn in their nearest table colours, never past the table.
TEST(MergePalettes, AFullTableTakesNoMoreColours)
{
    std::vector<SColor> many;
    for (u32 i = 0; i < 260; ++i)
        many.push_back(SColor(255, i % 256, i / 256 * 50, 7));
    VoxelObject grid, first, second;
    makeVolume(grid, 1, 1, 1, {SColor(0xFFFFFFFF)});
    makeVolume(first, 1, 1, 1, many);
    makeVolume(second, 3, 1, 1, {SColor(255, 10, 0, 7), SColor(255, 0, 0, 255), SColor(255, 9, 0, 7)});
    const u8 cells[3] = {1, 2, 3};
    std::memcpy(second.cells, cells, 3);

    mergePalettes(&grid, &first);
    const std::vector<u32> table = paletteOf(grid);
    mergePalettes(&grid, &second);

    EXPECT_EQ(paletteOf(grid), table);
    EXPECT_EQ(paletteOf(second), table);
    // Table entry j holds (j - 1, 0, 7) from entry 1 on and is cell value
    // j + 1: (10, 0, 7) is there as value 12, (9, 0, 7) as value 11, and
    // (0, 0, 255) is nearest to (0, 0, 7), value 2.
    EXPECT_EQ(cellsOf(second), (std::vector<u8>{12, 2, 11}));
}

// Cells are renumbered eight at a time where any of the eight is solid:
// empty stretches of every length and position, and a count that is not a
// multiple of eight, must come out as renumbering cell by cell gives.
TEST(MergePalettes, RenumbersEveryCellAroundEmptyStretches)
{
    const std::vector<SColor> colours = {SColor(0xFF102030), SColor(0xFFFFFFFF), SColor(0xFF405060)};
    VoxelObject grid, terrain;
    makeVolume(grid, 1, 1, 1, {SColor(0xFFFFFFFF)});
    makeVolume(terrain, 37, 3, 5, colours);  // 555 cells
    fillPattern(terrain, 21);
    const s32 cellCount = 37 * 3 * 5;
    // Empty runs of 1 to 20 cells with gaps between them; values past the
    // palette stay as they are.
    for (s32 start = 0, run = 1; start + run < cellCount; start += run + 9, ++run)
        std::memset(terrain.cells + start, 0, size_t(run));
    for (s32 i = 0; i < cellCount; ++i)
        if (terrain.cells[i] != 0 && terrain.cells[i] <= 200)
            terrain.cells[i] = u8(1 + terrain.cells[i] % 3);
    terrain.cells[cellCount - 1] = 3;
    const std::vector<u8> before = cellsOf(terrain);

    mergePalettes(&grid, &terrain);

    // The table: white, then the two terrain colours the grid lacks.
    const u8 expected[4] = {0, 2, 1, 3};
    for (s32 i = 0; i < cellCount; ++i)
    {
        const u8 v = before[size_t(i)];
        ASSERT_EQ(terrain.cells[i], v <= 3 ? expected[v] : v) << "cell " << i;
    }
}

namespace {

// The cells of a terrain laid out as the merge meets them: runs of one
// value (ground that repeats itself), stretches of air of 64 cells and more,
// single changes inside a repeated stretch, and values past the palette.
void fillGroundAndAir(VoxelObject& terrain, s32 namedValues)
{
    const size_t count = size_t(terrain.sizeX) * size_t(terrain.sizeY) * size_t(terrain.sizeZ);
    u32 state = 12345;
    for (size_t c = 0; c < count;)
    {
        state = state * 1103515245u + 12345u;
        const size_t run = 1 + (state >> 16) % 150;
        const u32 pick = (state >> 8) % 10;
        const u8 value = pick < 3 ? 0 : pick == 9 ? u8(250) : u8(1 + (state >> 4) % u32(namedValues));
        for (size_t i = 0; i < run && c < count; ++i, ++c)
            terrain.cells[c] = value;
        if (c < count && pick == 5)
            terrain.cells[c++] = u8(1 + (state >> 3) % u32(namedValues));  // one odd cell
    }
}

struct RenumberCase
{
    const char* name;
    s32 sizeX, sizeY, sizeZ;  // cell counts of every remainder modulo 8 and 64
};

void PrintTo(const RenumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class MergeRenumbering : public ::testing::TestWithParam<RenumberCase> {};

// Whatever the layout, every cell ends as renumbering it alone gives: the
// table's number for a value of the palette, its own number otherwise.
TEST_P(MergeRenumbering, GivesEveryCellTheNumberOfItsColour)
{
    const RenumberCase& c = GetParam();
    // Four colours, the second a repeat of the first: values 1 and 2 both
    // become the first entry after the grid's.
    const std::vector<SColor> colours = {SColor(0xFF102030), SColor(0xFF102030), SColor(0xFFFFFFFF),
                                         SColor(0xFF405060)};
    VoxelObject grid, terrain;
    makeVolume(grid, 1, 1, 1, {SColor(0xFFFFFFFF)});
    makeVolume(terrain, c.sizeX, c.sizeY, c.sizeZ, colours);
    fillGroundAndAir(terrain, 4);
    const std::vector<u8> before = cellsOf(terrain);

    mergePalettes(&grid, &terrain);

    // The table: white, 0xFF102030, 0xFF405060.
    const u8 expected[5] = {0, 2, 2, 1, 3};
    for (size_t i = 0; i < before.size(); ++i)
    {
        const u8 v = before[i];
        ASSERT_EQ(terrain.cells[i], v <= 4 ? expected[v] : v) << "cell " << i << " was " << int(v);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MergeRenumbering,
                         ::testing::Values(RenumberCase{"oneCell", 1, 1, 1},
                                           RenumberCase{"underEight", 7, 1, 1},
                                           RenumberCase{"underSixtyFour", 9, 7, 1},
                                           RenumberCase{"oddBlocks", 67, 5, 11},
                                           RenumberCase{"terrainShape", 128, 16, 96}));

// A grid holding white and 0xFF102030, merged with a 67 by 5 by 11 terrain
// of three colours laid out as ground and air; before holds the terrain's
// cells as they were.
class MergeIntoTwoColours : public ::testing::Test
{
protected:
    void merge(const std::vector<SColor>& terrainColours)
    {
        makeVolume(grid, 1, 1, 1, {SColor(0xFFFFFFFF), SColor(0xFF102030)});
        makeVolume(terrain, 67, 5, 11, terrainColours);
        fillGroundAndAir(terrain, 3);
        before = cellsOf(terrain);
        mergePalettes(&grid, &terrain);
    }

    VoxelObject grid, terrain;
    std::vector<u8> before;
};

// A grid that already names the terrain's colours in the terrain's places
// needs no renumbering: every cell keeps its byte, those past the palette
// too, and the palettes come out as when cells are renumbered.
TEST_F(MergeIntoTwoColours, TerrainWhoseNumbersStayKeepsEveryCell)
{
    const std::vector<SColor> colours = {SColor(0xFFFFFFFF), SColor(0xFF102030), SColor(0xFF405060)};
    merge(colours);

    EXPECT_EQ(cellsOf(terrain), before);
    ASSERT_EQ(terrain.paletteSize, 3);
    ASSERT_EQ(grid.paletteSize, 3);
    for (s32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(terrain.palette[i], colours[size_t(i)]) << i;
        EXPECT_EQ(grid.palette[i], colours[size_t(i)]) << i;
    }
}

// One colour out of place is enough to renumber: the cells of every value
// from it on move, those before it stay.
TEST_F(MergeIntoTwoColours, OneColourOutOfPlaceRenumbersTheCells)
{
    merge({SColor(0xFFFFFFFF), SColor(0xFF405060), SColor(0xFF102030)});

    // The table: white, 0xFF102030, 0xFF405060.
    const u8 expected[4] = {0, 1, 3, 2};
    for (size_t i = 0; i < before.size(); ++i)
    {
        const u8 v = before[i];
        ASSERT_EQ(terrain.cells[i], v <= 3 ? expected[v] : v) << "cell " << i;
    }
}

} // namespace
