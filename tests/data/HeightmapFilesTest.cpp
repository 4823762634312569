// The four heightmaps as the program reads them, with the models of the
// row standing on them.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "GeneratedData.h"
#include "voxel/PaletteMerge.h"

namespace {

class HeightmapFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(loadDataFile(kHeightmapFiles[i], maps[i])) << kHeightmapFiles[i];
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(loadDataFile(kModelPaths[i].c_str(), models[i])) << kModelPaths[i];
    }

    VoxelObject maps[4];
    VoxelObject models[8];
};

} // namespace

TEST_F(HeightmapFiles, AreWholeChunksWithValuesNamingTheirPalette)
{
    for (int i = 0; i < 4; ++i)
    {
        const VoxelObject& map = maps[i];
        SCOPED_TRACE(kHeightmapFiles[i]);
        EXPECT_EQ(map.sizeX, 256);
        EXPECT_EQ(map.sizeY, 64);
        EXPECT_EQ(map.sizeZ, 256);
        int highest = 0;
        size_t solid = 0;
        for (int c = 0; c < map.sizeX * map.sizeY * map.sizeZ; ++c)
        {
            highest = std::max<int>(highest, map.cells[c]);
            solid += map.cells[c] != 0;
        }
        EXPECT_LE(highest, map.paletteSize);
        EXPECT_LE(highest, 31);
        // Ground everywhere: a column without its lowest cell would be a hole
        // to the bottom of the world.
        for (int z = 0; z < map.sizeZ; ++z)
            for (int x = 0; x < map.sizeX; ++x)
                ASSERT_NE(map.getVoxel(x, 0, z), 0u) << "column " << x << ", " << z;
        EXPECT_LT(solid, size_t(map.sizeX) * map.sizeY * map.sizeZ);
    }
}

// The ray caster's grid starts with white and takes in the colours of every
// heightmap shown; the mesher packs the resulting values into 5 bits.
TEST_F(HeightmapFiles, MergedPaletteStaysWithin31Values)
{
    std::set<irr::u32> distinct = {0xFFFFFFFFu};
    for (const VoxelObject& map : maps)
        for (int e = 0; e < map.paletteSize; ++e)
            distinct.insert(map.palette[e].color);
    EXPECT_LE(distinct.size(), 31u);

    // The same through the program's merge, cycling the maps twice as the M
    // key does: every renumbered terrain value stays meshable.
    VoxelObject grid;
    grid.allocateVolume(1, 1, 1, 1);
    for (int round = 0; round < 2; ++round)
        for (VoxelObject& map : maps)
        {
            mergePalettes(&grid, &map);
            int highest = 0;
            for (int c = 0; c < map.sizeX * map.sizeY * map.sizeZ; ++c)
                highest = std::max<int>(highest, map.cells[c]);
            EXPECT_LE(highest, 31);
        }
    EXPECT_EQ(size_t(grid.paletteSize), distinct.size());
}

// Particles start at height 32 over the emitter columns: the ground there,
// and a little around, must be lower.
TEST_F(HeightmapFiles, GroundUnderTheEmittersIsBelowTheirHeight)
{
    const int emitters[2][2] = {{32, 80}, {96, 32}};
    for (int i = 0; i < 4; ++i)
        for (const int* e : emitters)
            for (int dz = -2; dz <= 2; ++dz)
                for (int dx = -2; dx <= 2; ++dx)
                {
                    const int ground = groundHeight(maps[i], e[0] + dx, e[1] + dz);
                    EXPECT_GE(ground, 1) << kHeightmapFiles[i];
                    EXPECT_LT(ground, 32) << kHeightmapFiles[i] << " at " << e[0] + dx << ", "
                                          << e[1] + dz;
                }
}

// A model is drawn only while its centre (ground plus half its height) is
// inside the view box, whose top is at 64; and it must stand on the map.
TEST_F(HeightmapFiles, ModelRowStandsLowEnoughToBeDrawn)
{
    const std::vector<int> row = modelRowPositions(models);
    for (int i = 0; i < 4; ++i)
        for (int m = 0; m < 8; ++m)
        {
            const int ground = groundHeight(maps[i], row[m], 64);
            EXPECT_GE(ground, 1) << kHeightmapFiles[i] << ", " << kModelPaths[m];
            EXPECT_LT(ground + models[m].sizeY / 2, 64) << kHeightmapFiles[i] << ", " << kModelPaths[m];
        }
}

TEST_F(HeightmapFiles, AreFourDifferentLandscapes)
{
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
        {
            size_t differing = 0;
            for (int z = 0; z < 256; ++z)
                for (int x = 0; x < 256; ++x)
                    differing += groundHeight(maps[a], x, z) != groundHeight(maps[b], x, z);
            // Most columns differ in height, not just a few details.
            EXPECT_GT(differing, 256u * 256u / 2) << kHeightmapFiles[a] << " and " << kHeightmapFiles[b];
        }
}
