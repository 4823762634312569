// The scene keeps the ray caster's grid and the terrain on one palette by
// itself: after the first load, every later load and every reload of the
// heightmap, whoever calls them.

#include "SceneHarness.h"

#include <vector>

#include "voxel/VxoFile.h"

using namespace irr;

namespace {

// Two layers of ground in two colours; heightmap 2 names other colours than
// heightmap 1, in another order, so each merge has cells to renumber.
PlainVolume twoColourTerrain(s32 sizeX, const std::vector<u8>& paletteRGBA)
{
    PlainVolume volume = makeFlatTerrainVolume(sizeX, 32, 32, 4);
    volume.palette = paletteOfRGBA(paletteRGBA);
    for (s32 z = 0; z < volume.sizeZ; ++z)
        for (s32 x = 0; x < volume.sizeX; ++x)
            volume.at(x, 3, z) = 2;
    return volume;
}

video::SColor fileColour(const PlainVolume& volume, u8 value)
{
    const video::SColor stored = volume.palette[size_t(value - 1)];
    return vxoPaletteColor(u8(stored.getRed()), u8(stored.getGreen()), u8(stored.getBlue()), u8(stored.getAlpha()));
}

class SharedPalette : public SceneHarness
{
protected:
    void SetUp() override
    {
        writeSmallModelsAndFont();
        dir.writeDataFile("hm1.vxo", hm1);
        dir.writeDataFile("hm2.vxo", hm2);
        dir.writeDataFile("hm3.vxo", hm1);
    }

    // The grid's table is the terrain's, and every terrain cell still shows
    // the colour the file gave it.
    void expectSharedAndAsInTheFile(const PlainVolume& file)
    {
        const VoxelObject& terrain = node->mapObject;
        const VoxelObject& grid = *node->raycaster.grid;
        ASSERT_EQ(grid.paletteSize, terrain.paletteSize);
        for (s32 i = 0; i < grid.paletteSize; ++i)
            EXPECT_EQ(grid.palette[i].color, terrain.palette[i].color) << "entry " << i;
        ASSERT_EQ(terrain.sizeX, file.sizeX);
        s32 wrongColours = 0;
        for (s32 y = 0; y < file.sizeY; ++y)
            for (s32 z = 0; z < file.sizeZ; ++z)
                for (s32 x = 0; x < file.sizeX; ++x)
                {
                    const u8 read = file.cells[size_t(x + file.sizeX * (z + file.sizeZ * y))];
                    const u8 held = terrain.getVoxel(x, y, z);
                    if (read == 0 || held == 0 || held > terrain.paletteSize)
                        wrongColours += read != held;
                    else
                        wrongColours += terrain.palette[held - 1] != fileColour(file, read);
                }
        EXPECT_EQ(wrongColours, 0);
    }

    PlainVolume hm1 = twoColourTerrain(32, {120, 160, 80, 255, 90, 60, 30, 255});
    PlainVolume hm2 = twoColourTerrain(48, {200, 10, 10, 255, 120, 160, 80, 255});
};

} // namespace

TEST_F(SharedPalette, TheFirstLoadMergesTheTerrainIntoTheGrid)
{
    makeNode();
    // The grid's own white first, then the terrain's colours: the
    // terrain's cells no longer hold the file's numbers.
    EXPECT_EQ(node->raycaster.grid->paletteSize, 3);
    EXPECT_EQ(node->mapObject.getVoxel(0, 0, 0), 2);
    expectSharedAndAsInTheFile(hm1);
}

TEST_F(SharedPalette, EveryLaterLoadMergesItsTerrain)
{
    makeNode();
    loadAgain();  // heightmap 2
    EXPECT_EQ(node->raycaster.grid->paletteSize, 4);
    expectSharedAndAsInTheFile(hm2);
    loadAgain();  // heightmap 3, a copy of 1: its colours are all in the table
    EXPECT_EQ(node->raycaster.grid->paletteSize, 4);
    expectSharedAndAsInTheFile(hm1);
}

TEST_F(SharedPalette, ReloadingTheHeightmapMergesTheFileAgain)
{
    makeNode();
    loadAgain();  // heightmap 2, whose first colour now stands third
    fillBox(node->mapObject, 0, 0, 0, 16, 4, 16, 0);
    node->reloadHeightmap();
    EXPECT_EQ(node->raycaster.grid->paletteSize, 4);
    EXPECT_NE(node->mapObject.getVoxel(0, 0, 0), 0);
    expectSharedAndAsInTheFile(hm2);
}
