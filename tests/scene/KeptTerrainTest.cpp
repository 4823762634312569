// Terrains shown before come back from what was kept of them: a node that
// keeps them must show, after any run of carving, M presses and reloads,
// exactly what a node that reads every file shows.

#include "KeyEvents.h"
#include "SceneHarness.h"
#include "VolumeBuilder.h"

#include <vector>

#include "app/EventReceiver.h"

using namespace irr;

namespace {

// Heightmap n: 16 * (n + 1) by 32 (n odd) or 96 (n even) by 48 cells in
// three layers of colours of its own, the first shared by all maps, so
// that the merge renumbers every map but the first; a change of height
// fits the grid anew.
PlainVolume layeredTerrain(int n, s32 height)
{
    PlainVolume volume;
    volume.sizeX = 16 * (n + 1);
    volume.sizeY = n % 2 ? 32 : 96;
    volume.sizeZ = 48;
    const u8 shade = u8(40 * n);
    volume.palette = paletteOfRGBA({200, 200, 200, 255, shade, 90, 30, 255, 20, shade, 160, 255});
    volume.cells.assign(size_t(volume.sizeX) * volume.sizeY * volume.sizeZ, 0);
    fillBox(volume.cells.data(), volume.sizeX, volume.sizeZ, 0, 0, 0, volume.sizeX, height, volume.sizeZ, 1);
    fillBox(volume.cells.data(), volume.sizeX, volume.sizeZ, 0, 1, 0, volume.sizeX, height, volume.sizeZ, 2);
    fillBox(volume.cells.data(), volume.sizeX, volume.sizeZ, 3, height - 1, 5, 11, height, 20, 3);
    return volume;
}

std::string mapName(int n) { return "hm" + std::to_string(n) + ".vxo"; }

// One node with its own key handling.
struct KeyedNode
{
    explicit KeyedNode(VoxSceneNode* node_) : node(node_) { receiver.node = node; }
    void press(EKEY_CODE key)
    {
        ::testing::internal::CaptureStdout();
        receiver.OnEvent(keyEvent(key, false));
        ::testing::internal::GetCapturedStdout();
    }
    VoxSceneNode* node;
    LoopState state;
    MyEventReceiver receiver{state};
};

class KeptTerrain : public SceneHarness
{
protected:
    void writeMaps(int count)
    {
        writeSmallModelsAndFont();
        for (int n = 1; n <= count; ++n)
            dir.writeDataFile(mapName(n), layeredTerrain(n, 4 + n));
    }

    // The node under test keeps terrains; the reference reads every file.
    void start()
    {
        makeNode();
        kept.reset(new KeyedNode(node));
        ::testing::internal::CaptureStdout();
        VoxSceneNode* reading = new VoxSceneNode(null.smgr->getRootSceneNode(), null.smgr);
        ::testing::internal::GetCapturedStdout();
        reading->drop();
        reading->keepTerrains = false;
        reference.reset(new KeyedNode(reading));
        camera = addCamera();
    }

    void pressBoth(EKEY_CODE key)
    {
        kept->press(key);
        reference->press(key);
    }
    void carveBoth(s32 x0, s32 z0)
    {
        for (KeyedNode* n : {kept.get(), reference.get()})
        {
            fillBox(n->node->mapObject, x0, 0, z0, x0 + 8, 12, z0 + 8, 0);
            n->node->mapObject.root->invalidateBox(n->node->mapObject.root->bounds);
        }
    }

    // Everything the terrain shows and the grid names colours by.
    void expectSameTerrain(const char* when)
    {
        SCOPED_TRACE(when);
        const VoxelMapObject& a = kept->node->mapObject;
        const VoxelMapObject& b = reference->node->mapObject;
        ASSERT_EQ(a.sizeX, b.sizeX);
        ASSERT_EQ(a.sizeY, b.sizeY);
        ASSERT_EQ(a.sizeZ, b.sizeZ);
        const size_t count = size_t(a.sizeX) * a.sizeY * a.sizeZ;
        EXPECT_EQ(std::vector<u8>(a.cells, a.cells + count), std::vector<u8>(b.cells, b.cells + count));
        ASSERT_EQ(a.paletteSize, b.paletteSize);
        for (s32 i = 0; i < a.paletteSize; ++i)
        {
            EXPECT_EQ(a.palette[i].color, b.palette[i].color) << "entry " << i;
            EXPECT_EQ(a.storedPalette[i].color, b.storedPalette[i].color) << "entry " << i;
        }
        const VoxelObject& gridA = *kept->node->raycaster.grid;
        const VoxelObject& gridB = *reference->node->raycaster.grid;
        ASSERT_EQ(gridA.paletteSize, gridB.paletteSize);
        for (s32 i = 0; i < gridA.paletteSize; ++i)
            EXPECT_EQ(gridA.palette[i].color, gridB.palette[i].color) << "grid entry " << i;
        EXPECT_EQ(kept->node->heightmapFile, reference->node->heightmapFile);
        EXPECT_EQ(kept->node->mapIndex, reference->node->mapIndex);
        EXPECT_NE(kept->node->terrainLoads, 0u);
        EXPECT_EQ(kept->node->terrainLoads, reference->node->terrainLoads);
        // What the chunks draw from those cells.
        EXPECT_EQ(drawnTriangles(*kept->node), drawnTriangles(*reference->node));
    }

    u32 drawnTriangles(VoxSceneNode& n)
    {
        n.updateCamera(camera);
        n.render();
        return sumPrimitives(*n.mapObject.root);
    }
    static u32 sumPrimitives(const VoxelMapObjectNode& chunk)
    {
        u32 sum = chunk.primitiveCount;
        for (const VoxelMapObjectNode* child : chunk.children)
            sum += sumPrimitives(*child);
        return sum;
    }

    std::unique_ptr<KeyedNode> kept, reference;
    scene::ICameraSceneNode* camera = nullptr;
};

} // namespace

struct KeyRun
{
    const char* name;
    int maps;
    std::vector<EKEY_CODE> keys;  // KEY_CANCEL stands for a carve of the shown terrain
};

void PrintTo(const KeyRun& run, std::ostream* os)
{
    *os << run.name;
}

class KeptTerrainRuns : public KeptTerrain, public ::testing::WithParamInterface<KeyRun> {};

TEST_P(KeptTerrainRuns, ShowWhatTheFilesHold)
{
    const KeyRun& run = GetParam();
    writeMaps(run.maps);
    start();
    expectSameTerrain("at start");
    s32 carves = 0;
    for (EKEY_CODE key : run.keys)
    {
        if (key == KEY_CANCEL)
        {
            carveBoth(2 + 8 * (carves % 3), 4 + 4 * carves);
            ++carves;
        }
        else
            pressBoth(key);
        expectSameTerrain(key == KEY_CANCEL ? "after a carve" : key == KEY_KEY_M ? "after M" : "after Backspace");
    }
    // The node under test read fewer files: the kept terrains served.
    EXPECT_LT(kept->node->terrainReads, reference->node->terrainReads);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeptTerrainRuns,
    ::testing::Values(
        KeyRun{"MBackAfterCarving", 4, {KEY_CANCEL, KEY_KEY_M, KEY_CANCEL, KEY_KEY_M, KEY_KEY_M, KEY_KEY_M}},
        KeyRun{"MBackPastMissingMaps", 2, {KEY_CANCEL, KEY_KEY_M, KEY_CANCEL, KEY_KEY_M, KEY_KEY_M, KEY_KEY_M}},
        KeyRun{"BackspaceAfterCarving", 2, {KEY_CANCEL, KEY_BACK, KEY_CANCEL, KEY_CANCEL, KEY_BACK}},
        KeyRun{"CarvedCycleOfFour", 4,
               {KEY_CANCEL, KEY_KEY_M, KEY_CANCEL, KEY_KEY_M, KEY_KEY_M, KEY_CANCEL, KEY_KEY_M, KEY_KEY_M,
                KEY_BACK, KEY_KEY_M, KEY_KEY_M, KEY_KEY_M, KEY_CANCEL, KEY_KEY_M}},
        KeyRun{"OneMapPressedAgain", 1, {KEY_CANCEL, KEY_KEY_M, KEY_CANCEL, KEY_BACK, KEY_KEY_M}}),
    [](const ::testing::TestParamInfo<KeyRun>& info) { return std::string(info.param.name); });

// M back to a carved map shows its file's ground in the hole again.
TEST_F(KeptTerrain, MBackFillsTheHoles)
{
    writeMaps(4);
    start();
    const s32 ground = getGroundHeight(kept->node->mapObject, 5, 5);
    ASSERT_GT(ground, 0);
    fillBox(kept->node->mapObject, 0, 0, 0, 16, 16, 16, 0);
    ASSERT_EQ(getGroundHeight(kept->node->mapObject, 5, 5), 0);
    for (int press = 0; press < 4; ++press)
        kept->press(KEY_KEY_M);
    EXPECT_EQ(kept->node->heightmapFile, "data/" + mapName(1));
    EXPECT_EQ(getGroundHeight(kept->node->mapObject, 5, 5), ground);
    EXPECT_EQ(kept->node->terrainReads, 4u);
}

// A file written anew since it was shown is read again, however it was
// written: in place with the same size, or another file put at its path.
TEST_F(KeptTerrain, AFileChangedOnDiskIsReadAgain)
{
    writeMaps(2);  // hm3 and hm4 are missing: M from hm2 comes back to hm1
    start();
    pressBoth(KEY_KEY_M);
    dir.writeDataFile(mapName(1), layeredTerrain(1, 9));  // same size, other ground
    for (int press = 0; press < 3; ++press)
        pressBoth(KEY_KEY_M);
    ASSERT_EQ(kept->node->heightmapFile, "data/" + mapName(1));
    expectSameTerrain("back to the rewritten map");
    EXPECT_EQ(getGroundHeight(kept->node->mapObject, 30, 30), 9);

    for (int press = 0; press < 4; ++press)
        pressBoth(KEY_KEY_M);
    dir.removeDataFile(mapName(1));
    dir.writeDataFile(mapName(1), layeredTerrain(1, 7));
    pressBoth(KEY_BACK);
    ASSERT_EQ(kept->node->heightmapFile, "data/" + mapName(1));
    expectSameTerrain("the replaced map read again");
    EXPECT_EQ(getGroundHeight(kept->node->mapObject, 30, 30), 7);
}

// A map that can no longer be read leaves the terrain shown before, as a
// read does, and that terrain is still kept for the next return.
TEST_F(KeptTerrain, AMapGoneMissingLeavesTheShownTerrain)
{
    writeMaps(3);
    start();
    pressBoth(KEY_KEY_M);  // hm2
    pressBoth(KEY_KEY_M);  // hm3
    pressBoth(KEY_KEY_M);  // hm4 missing: hm3 stays
    dir.removeDataFile(mapName(1));
    carveBoth(2, 4);
    pressBoth(KEY_KEY_M);  // hm1 missing: hm3, carved, stays
    expectSameTerrain("after the missing map");
    pressBoth(KEY_BACK);   // hm3 from its file again
    expectSameTerrain("after Backspace");
    pressBoth(KEY_KEY_M);  // hm2, kept
    expectSameTerrain("after M to a kept map");
    ASSERT_EQ(kept->node->heightmapFile, "data/" + mapName(2));
    EXPECT_LT(kept->node->terrainReads, reference->node->terrainReads);
}

// Cells put into the terrain from outside (another volume, another size)
// are not taken for the kept map's: the reload and M back still show the
// files.
TEST_F(KeptTerrain, ATerrainReplacedFromOutsideIsNotTakenForTheKeptOne)
{
    writeMaps(4);
    start();
    for (KeyedNode* n : {kept.get(), reference.get()})
        fillFlatTerrain(n->node->mapObject, 16, 16, 16, 3);
    pressBoth(KEY_BACK);
    expectSameTerrain("after Backspace");
    for (KeyedNode* n : {kept.get(), reference.get()})
        fillFlatTerrain(n->node->mapObject, 64, 16, 64, 5);
    for (int press = 0; press < 4; ++press)
        pressBoth(KEY_KEY_M);
    ASSERT_EQ(kept->node->heightmapFile, "data/" + mapName(1));
    expectSameTerrain("after M back");
}

// Kept VXO terrains are read again from their files on the way back:
// a map cropped to whole chunks (its rows shorter than the file's) whose
// merge renumbers its cells, and a map whose file ends inside its cells,
// come back exactly as a read gives them.
TEST_F(KeptTerrain, MapsReadAgainComeBackCroppedRenumberedAndZeroFilled)
{
    writeSmallModelsAndFont();
    PlainVolume cropped = layeredTerrain(2, 9);
    cropped.sizeX = 40;
    cropped.sizeY = 21;
    cropped.sizeZ = 37;
    cropped.cells.assign(size_t(40) * 21 * 37, 0);
    fillBox(cropped.cells.data(), 40, 37, 0, 0, 0, 40, 7, 37, 2);
    fillBox(cropped.cells.data(), 40, 37, 30, 7, 3, 40, 15, 36, 3);  // partly beyond the crop
    dir.writeDataFile(mapName(1), cropped);
    dir.writeDataFile(mapName(2), layeredTerrain(3, 8));
    std::string whole;
    {
        std::FILE* file = std::fopen(("data/" + mapName(2)).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        char piece[4096];
        for (size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;)
            whole.append(piece, got);
        std::fclose(file);
    }
    dir.writeDataBytes(mapName(2), whole.substr(0, whole.size() - whole.size() / 3));
    ::testing::internal::CaptureStderr();  // the models standing beyond the small terrain
    start();
    expectSameTerrain("at start");
    ::testing::internal::GetCapturedStderr();
    const std::vector<EKEY_CODE> keys = {KEY_CANCEL, KEY_KEY_M, KEY_CANCEL, KEY_KEY_M, KEY_CANCEL,
                                         KEY_BACK,   KEY_KEY_M, KEY_KEY_M,  KEY_CANCEL, KEY_KEY_M};
    s32 carves = 0;
    for (EKEY_CODE key : keys)
    {
        if (key == KEY_CANCEL)
            carveBoth(2 + 8 * (carves++ % 3), 4);
        else
        {
            ::testing::internal::CaptureStderr();
            pressBoth(key);
            ::testing::internal::GetCapturedStderr();
        }
        expectSameTerrain(key == KEY_CANCEL ? "after a carve" : key == KEY_KEY_M ? "after M" : "after Backspace");
    }
    EXPECT_EQ(kept->node->terrainReads, 2u);
    EXPECT_LT(kept->node->terrainReads, reference->node->terrainReads);
}

// Maps read through a reader of the caller's own are kept as copies (the
// file is not read again): carved and left, they come back as read.
TEST_F(KeptTerrain, MapsOfAnotherReaderComeBackFromTheirCopies)
{
    writeMaps(2);
    start();
    for (KeyedNode* n : {kept.get(), reference.get()})
        n->node->files.read = [](const std::string& path, VoxelObject& object) {
            return readVxoFile(path, object);
        };
    const std::vector<EKEY_CODE> keys = {KEY_KEY_M, KEY_CANCEL, KEY_KEY_M, KEY_KEY_M, KEY_KEY_M,
                                         KEY_CANCEL, KEY_KEY_M, KEY_KEY_M, KEY_KEY_M, KEY_KEY_M};
    s32 carves = 0;
    for (EKEY_CODE key : keys)
    {
        if (key == KEY_CANCEL)
            carveBoth(2 + 8 * carves++, 4);
        else
            pressBoth(key);
        expectSameTerrain(key == KEY_CANCEL ? "after a carve" : "after M");
    }
    EXPECT_LT(kept->node->terrainReads, reference->node->terrainReads);
}

// The same with a reader that reads VXO files as VXO (the command line's):
// the maps are read again from their files, and come back as read too.
TEST_F(KeptTerrain, VxoMapsOfAReaderOfVxoComeBackFromTheirFiles)
{
    writeMaps(2);
    start();
    for (KeyedNode* n : {kept.get(), reference.get()})
    {
        n->node->files.read = [](const std::string& path, VoxelObject& object) {
            return readVxoFile(path, object);
        };
        n->node->files.readsVxoAsVxo = true;
    }
    const std::vector<EKEY_CODE> keys = {KEY_KEY_M, KEY_CANCEL, KEY_KEY_M, KEY_KEY_M, KEY_KEY_M,
                                         KEY_CANCEL, KEY_KEY_M, KEY_CANCEL, KEY_KEY_M, KEY_KEY_M};
    s32 carves = 0;
    for (EKEY_CODE key : keys)
    {
        if (key == KEY_CANCEL)
            carveBoth(2 + 8 * carves++, 4);
        else
            pressBoth(key);
        expectSameTerrain(key == KEY_CANCEL ? "after a carve" : "after M");
    }
    EXPECT_LT(kept->node->terrainReads, reference->node->terrainReads);
}

// Keeps maps 1 and 2 as the scene does (read, tree, merge) within budget
// bytes; returns how many it kept.
size_t keptOfTwoMaps(size_t budget)
{
    KeptTerrains keeper(budget);
    VoxelObject grid;
    grid.allocateVolume(4, 4, 4, 1);
    VoxelMapObject terrain;
    for (int n = 1; n <= 2; ++n)
    {
        const std::string path = "data/" + mapName(n);
        FileStamp stamp;
        EXPECT_TRUE(stampOfFile(path, stamp));
        keeper.keepShown(terrain);
        EXPECT_TRUE(readVxoFile(path, terrain));
        terrain.buildTree();
        const std::vector<video::SColor> filePalette(terrain.palette, terrain.palette + terrain.paletteSize);
        const std::vector<video::SColor> fileStored(terrain.storedPalette,
                                                    terrain.storedPalette + terrain.paletteSize);
        const PaletteMergePlan plan = planPaletteMerge(grid, terrain);
        renumberTerrainCells(plan, &terrain);
        takeMergedPalette(plan, &grid, &terrain);
        keeper.keepRead(path, stamp, terrain, filePalette, fileStored, plan);
    }
    // The shown map is always kept.
    EXPECT_TRUE(keeper.restore("data/" + mapName(2), terrain, &grid));
    EXPECT_EQ(terrain.sizeY, 96);
    const bool firstKept = keeper.restore("data/" + mapName(1), terrain, &grid);
    EXPECT_EQ(firstKept, keeper.keptCount() == 2);
    return keeper.keptCount();
}

// Within the budget only the latest maps stay kept: each costs twice its
// cells (the file's and the shown or stowed ones).
TEST(KeptTerrainBudget, DropsTheOldestMaps)
{
    ScopedWorkingDirectory dir;
    for (int n = 1; n <= 2; ++n)
        dir.writeDataFile(mapName(n), layeredTerrain(n, 5));
    const size_t map1 = size_t(32) * 32 * 48, map2 = size_t(48) * 96 * 48;
    EXPECT_EQ(keptOfTwoMaps(2 * map1 + 2 * map2), 2u);
    EXPECT_EQ(keptOfTwoMaps(2 * map1 + 2 * map2 - 1), 1u);
    EXPECT_EQ(keptOfTwoMaps(map2), 1u);
}
