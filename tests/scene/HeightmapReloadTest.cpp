// Backspace: the terrain read again from the file it came from, the holes
// gone, the emitters new, and everything else as it was.

#include "KeyEvents.h"
#include "SceneHarness.h"

#include <vector>

#include "app/EventReceiver.h"

using namespace irr;

namespace {

// Heightmap n is 16 * (n + 1) cells wide and n + 2 cells high, so the
// terrain shows which file it came from.
s32 heightmapWidth(int n) { return 16 * (n + 1); }

class HeightmapReload : public SceneHarness
{
protected:
    void writeFiles(const std::vector<int>& heightmaps)
    {
        writeSmallModelsAndFont();
        for (int n : heightmaps)
            dir.writeDataFile("hm" + std::to_string(n) + ".vxo",
                              makeFlatTerrainVolume(heightmapWidth(n), 32, 160, n + 2));
    }

    void start()
    {
        makeNode();
        receiver.node = node;
    }

    // Sends the key's release; returns what it printed.
    std::string press(EKEY_CODE key)
    {
        ::testing::internal::CaptureStdout();
        handled = receiver.OnEvent(keyEvent(key, false));
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    std::vector<u8> terrainCells() const
    {
        const VoxelMapObject& t = node->mapObject;
        return std::vector<u8>(t.cells, t.cells + size_t(t.sizeX) * t.sizeY * t.sizeZ);
    }

    LoopState state;
    MyEventReceiver receiver{state};
    bool handled = false;
};

} // namespace

TEST_F(HeightmapReload, BackspaceFillsEveryHoleAndKeepsMapScrollAndMode)
{
    writeFiles({1, 2});
    start();
    EXPECT_EQ(press(KEY_KEY_M), "");  // now on hm2
    const std::vector<u8> fresh = terrainCells();
    ASSERT_EQ(node->mapObject.sizeX, heightmapWidth(2));

    // Carve a pit, mesh the window, fly a particle, scroll, change mode.
    fillBox(node->mapObject, 4, 0, 4, 12, 4, 12, 0);
    ASSERT_NE(terrainCells(), fresh);
    addCamera();
    node->render();
    ASSERT_EQ(node->particleSystem.emitters.size(), 2u);
    ParticleEmitter* before = *node->particleSystem.emitters.begin();
    before->particles.begin()->life = 1234;
    before->emitTime = 40;
    node->scrollPosition.set(0, 0, 17);
    state.polygonMode = false;

    EXPECT_EQ(press(KEY_BACK), "");
    EXPECT_TRUE(handled);
    EXPECT_EQ(terrainCells(), fresh);
    EXPECT_EQ(node->mapObject.sizeX, heightmapWidth(2));
    EXPECT_EQ(node->mapIndex, 3);
    EXPECT_EQ(node->scrollPosition, core::vector3df(0, 0, 17));
    EXPECT_FALSE(state.polygonMode);

    // A fresh tree: no chunk keeps a mesh of the carved cells.
    const std::vector<VoxelMapObjectNode*> chunks = chunkNodes(node->mapObject);
    ASSERT_FALSE(chunks.empty());
    for (const VoxelMapObjectNode* chunk : chunks)
        EXPECT_EQ(chunk->primitiveCount, 0u);

    // Two new emitters: running, with an empty bank and every particle free.
    ASSERT_EQ(node->particleSystem.emitters.size(), 2u);
    for (ParticleEmitter* e : node->particleSystem.emitters)
    {
        EXPECT_TRUE(e->enabled);
        EXPECT_EQ(e->emitTime, 0.0f);
        for (const particle& p : e->particles)
            EXPECT_EQ(p.life, 0.0f);
    }
    EXPECT_EQ(node->explodeAffector.terrain, &node->mapObject);
}

TEST_F(HeightmapReload, BackspaceKeepsTheSharedPalette)
{
    writeFiles({1});
    start();
    const s32 gridColours = node->raycaster.grid->paletteSize;
    std::vector<video::SColor> shared(node->raycaster.grid->palette,
                                      node->raycaster.grid->palette + gridColours);
    const std::vector<u8> fresh = terrainCells();

    EXPECT_EQ(press(KEY_BACK), "");
    // The file's cells are numbered by its own palette; the merge that
    // follows must number them into the grid's table again, as at start.
    EXPECT_EQ(terrainCells(), fresh);
    ASSERT_EQ(node->raycaster.grid->paletteSize, gridColours);
    for (s32 i = 0; i < gridColours; ++i)
        EXPECT_EQ(node->raycaster.grid->palette[i], shared[size_t(i)]) << i;
}

struct ReloadCase
{
    const char* name;
    std::vector<int> files;  // heightmaps present
    int mPresses;            // after start-up
    int expectedMap;         // the heightmap the terrain holds, 0 = none
    const char* printed;     // by the Backspace
};

void PrintTo(const ReloadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReloadSource : public HeightmapReload, public ::testing::WithParamInterface<ReloadCase> {};

// The file read again is the one the terrain came from, which a missing
// heightmap makes differ from the one the map index last named.
TEST_P(ReloadSource, ReadsTheFileTheTerrainCameFrom)
{
    const ReloadCase& c = GetParam();
    writeFiles(c.files);
    start();
    for (int i = 0; i < c.mPresses; ++i)
        press(KEY_KEY_M);
    const s32 mapIndex = node->mapIndex;
    if (c.expectedMap > 0)
        fillBox(node->mapObject, 0, 0, 0, 8, 8, 8, 0);

    EXPECT_EQ(press(KEY_BACK), c.printed);
    EXPECT_EQ(node->mapIndex, mapIndex);
    if (c.expectedMap == 0)
    {
        EXPECT_EQ(node->mapObject.sizeX, 0);
        return;
    }
    ASSERT_EQ(node->mapObject.sizeX, heightmapWidth(c.expectedMap));
    // Solid up to the file's height in the carved corner again.
    EXPECT_EQ(getGroundHeight(node->mapObject, 2, 2), c.expectedMap + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReloadSource,
    ::testing::Values(ReloadCase{"FirstMap", {1, 2}, 0, 1, ""},
                      ReloadCase{"AfterM", {1, 2}, 1, 2, ""},
                      ReloadCase{"AfterAMissingMap", {1, 3}, 1, 1, ""},  // hm2 missing
                      ReloadCase{"NoMapEverRead", {2}, 0, 0, ""}),
    [](const ::testing::TestParamInfo<ReloadCase>& info) { return info.param.name; });

TEST_F(HeightmapReload, AFileGoneSinceIsReportedAndTheTerrainKept)
{
    writeFiles({1});
    start();
    fillBox(node->mapObject, 0, 0, 0, 8, 8, 8, 0);
    const std::vector<u8> carved = terrainCells();
    dir.removeDataFile("hm1.vxo");

    EXPECT_EQ(press(KEY_BACK), invalidFileLines(1));
    EXPECT_EQ(terrainCells(), carved);
    ASSERT_NE(node->mapObject.root, nullptr);
    EXPECT_EQ(node->particleSystem.emitters.size(), 2u);
}
