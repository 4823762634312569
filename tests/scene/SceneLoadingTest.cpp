/*
 * Checks which data files a scene load reads, what it prints and what the scene's objects hold
 * afterwards. Files of known sizes go into a private data folder, makeNode runs the first load,
 * loadAgain runs further ones, and the sizes held by the node then tell which file reached which
 * object. Files must be written, replaced or removed before the load that is meant to see them.
 * The last test uses no such folder and loads the data found in the current directory.
 */
#include "SceneHarness.h"

using namespace irr;

namespace {

// Slot i's model is 3 + i cells wide, so each slot shows which file it got.
s32 modelWidth(int slot) { return 3 + slot; }

// Heightmap n is 16 * (n + 1) cells wide.
s32 heightmapWidth(int n) { return 16 * (n + 1); }

class SceneLoadingTest : public SceneHarness
{
protected:
    // Models come out 3 to 10 cells wide and heightmaps 32, 48, 64 and 80. The heightmap sizes are
    // multiples of 16, so cropping to whole chunks leaves them unchanged and widths can be
    // compared directly.
    void writeAllFiles()
    {
        for (int i = 0; i < 8; ++i)
            dir.writeDataFile(kModelFiles[i], makeBlockVolume(modelWidth(i), 4, 2));
        for (int n = 1; n <= 4; ++n)
            dir.writeDataFile("hm" + std::to_string(n) + ".vxo",
                              makeFlatTerrainVolume(heightmapWidth(n), 32, 32, 4));
        dir.writeDataFile("font.vxo", makeBlockVolume(128, 48, 2));
    }
};

} // namespace

TEST_F(SceneLoadingTest, FirstLoadReadsEveryFileInOrder)
{
    writeAllFiles();
    EXPECT_EQ(makeNode(), "");
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(node->models[i].sizeX, modelWidth(i)) << i;
        EXPECT_TRUE(node->models[i].builder.centred) << i;
    }
    EXPECT_EQ(node->mapObject.sizeX, heightmapWidth(1));
    EXPECT_TRUE(node->mapObject.builder.heightShading);
    EXPECT_FALSE(node->mapObject.builder.centred);
    ASSERT_NE(node->mapObject.root, nullptr);
    EXPECT_EQ(node->mapObject.root->spanX, heightmapWidth(1));
    // The index names the heightmap for the next load, so it already stands at 2 once hm1 is in.
    EXPECT_EQ(node->mapIndex, 2);
}

TEST_F(SceneLoadingTest, LoadsCycleThroughTheFourHeightmaps)
{
    writeAllFiles();
    makeNode();
    // makeNode has used hm1, so the loop starts at hm2. At i = 2 hm4 is loaded and the index wraps
    // to 1; at i = 3 hm1 comes round again.
    const int expectedMap[] = {2, 3, 4, 1, 2};
    const int expectedIndex[] = {3, 4, 1, 2, 3};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(loadAgain(), "");
        EXPECT_EQ(node->mapObject.sizeX, heightmapWidth(expectedMap[i])) << i;
        EXPECT_EQ(node->mapObject.root->spanX, heightmapWidth(expectedMap[i])) << i;
        EXPECT_EQ(node->mapIndex, expectedIndex[i]) << i;
    }
}

TEST_F(SceneLoadingTest, NoDataFolderGivesOneLinePerFileAndEmptyObjects)
{
    // Eight models, the heightmap and the glyph file.
    EXPECT_EQ(makeNode(), invalidFileLines(10));
    for (const VoxelObject& model : node->models)
        EXPECT_EQ(model.cells, nullptr);
    EXPECT_EQ(node->mapObject.cells, nullptr);
    EXPECT_EQ(node->textObject.cells, nullptr);
    ASSERT_NE(node->mapObject.root, nullptr);  // a tree over nothing
    EXPECT_TRUE(node->mapObject.root->children.empty());
    EXPECT_EQ(node->mapIndex, 2);
}

TEST_F(SceneLoadingTest, ObjectsKeepWhatTheyHeldWhenFilesVanish)
{
    writeAllFiles();
    makeNode();
    for (int i = 0; i < 8; ++i)
        dir.removeDataFile(kModelFiles[i]);
    for (int n = 1; n <= 4; ++n)
        dir.removeDataFile("hm" + std::to_string(n) + ".vxo");
    // Kept only for comparison: a failed load must leave the same cell buffer in place, not an
    // equal copy.
    const u8* mapCells = node->mapObject.cells;

    // Nine lines, for eight models and hm2; font.vxo is still on disk and adds none.
    EXPECT_EQ(loadAgain(), invalidFileLines(9));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(node->models[i].sizeX, modelWidth(i)) << i;
    EXPECT_EQ(node->mapObject.cells, mapCells);
    // Still 32 cells from hm1, where hm2 would have given 48.
    EXPECT_EQ(node->mapObject.sizeX, heightmapWidth(1));
    EXPECT_EQ(node->mapIndex, 3);  // advanced all the same
}

TEST_F(SceneLoadingTest, MissingModelLeavesOnlyItsSlotAlone)
{
    writeAllFiles();
    dir.removeDataFile("tank2.vxo");
    EXPECT_EQ(makeNode(), invalidFileLines(1));
    for (int i = 0; i < 8; ++i)
    {
        if (i == 4)
        {
            EXPECT_EQ(node->models[i].cells, nullptr);
        }
        else
        {
            EXPECT_EQ(node->models[i].sizeX, modelWidth(i)) << i;
        }
    }

    // Width 20 differs from the 7 that writeAllFiles gives slot 4, so it can only come from this
    // new file.
    dir.writeDataFile("tank2.vxo", makeBlockVolume(20, 5, 5));
    EXPECT_EQ(loadAgain(), "");
    EXPECT_EQ(node->models[4].sizeX, 20);

    dir.removeDataFile("tank2.vxo");
    EXPECT_EQ(loadAgain(), invalidFileLines(1));
    EXPECT_EQ(node->models[4].sizeX, 20);
}

TEST_F(SceneLoadingTest, ForeignModelFileIsRejectedAndTheSlotKept)
{
    writeAllFiles();
    makeNode();
    // The length is passed because the literal holds a zero byte, at which a plain conversion
    // would stop after three characters. The 30 bytes are 3 letters, the zero and 26 letters.
    dir.writeDataBytes("tank1.vxo", std::string("VXQ\0abcdefghijklmnopqrstuvwxyz", 30));
    EXPECT_EQ(loadAgain(), "not a VXO file\n");
    EXPECT_EQ(node->models[3].sizeX, modelWidth(3));
}

TEST_F(SceneLoadingTest, MissingHeightmapKeepsTheTerrainWithAFreshTree)
{
    writeAllFiles();
    dir.removeDataFile("hm3.vxo");
    makeNode();
    EXPECT_EQ(loadAgain(), "");  // hm2
    ASSERT_EQ(node->mapObject.sizeX, heightmapWidth(2));

    // Mesh the terrain, so that a kept tree would show.
    addCamera();
    node->render();
    bool anyMesh = false;
    for (VoxelMapObjectNode* child : node->mapObject.root->children)
        for (VoxelMapObjectNode* leaf : child->children)
            anyMesh |= leaf->primitiveCount > 0;
    // Without a mesh here, the zero counts checked after the next load would prove nothing.
    ASSERT_TRUE(anyMesh);

    EXPECT_EQ(loadAgain(), invalidFileLines(1));  // hm3
    EXPECT_EQ(node->mapObject.sizeX, heightmapWidth(2));
    EXPECT_EQ(node->mapIndex, 4);
    // Collected only after the load, since the tree is built afresh even when the heightmap is
    // missing.
    const std::vector<VoxelMapObjectNode*> chunks = chunkNodes(node->mapObject);
    ASSERT_FALSE(chunks.empty());
    for (const VoxelMapObjectNode* chunk : chunks)
        EXPECT_EQ(chunk->primitiveCount, 0u);

    EXPECT_EQ(loadAgain(), "");
    EXPECT_EQ(node->mapObject.sizeX, heightmapWidth(4));
}

TEST_F(SceneLoadingTest, TerrainIsCroppedToWholeChunks)
{
    writeAllFiles();
    // Cropping to multiples of 16 turns 100 by 40 by 70 into 96 by 32 by 64. Columns are at most
    // 30 high, so none loses its top. Heights vary with x and z, for example 35 % 30 + 1 = 6 at x
    // 20, z 15, so rows copied with the wrong stride would show up.
    PlainVolume odd = makeFlatTerrainVolume(100, 40, 70, 0);
    for (s32 z = 0; z < 70; ++z)
        for (s32 x = 0; x < 100; ++x)
            for (s32 y = 0; y <= (x + z) % 30; ++y)
                odd.at(x, y, z) = 1;
    dir.writeDataFile("hm1.vxo", odd);
    makeNode();
    ASSERT_EQ(node->mapObject.sizeX, 96);
    ASSERT_EQ(node->mapObject.sizeY, 32);
    ASSERT_EQ(node->mapObject.sizeZ, 64);
    for (s32 z = 0; z < 64; ++z)
        for (s32 x = 0; x < 96; ++x)
            ASSERT_EQ(getGroundHeight(node->mapObject, x, z), (x + z) % 30 + 1) << x << "," << z;
}

TEST(SceneLoadingGeneratedData, LoadsQuietlyFromTheProgramsFolder)
{
    // Run from the program's folder, where the build writes data/.
    NullDevice null;
    ::testing::internal::CaptureStdout();
    VoxSceneNode* node = new VoxSceneNode(null.smgr->getRootSceneNode(), null.smgr);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    node->drop();
    for (const VoxelObject& model : node->models)
    {
        EXPECT_NE(model.cells, nullptr);
        EXPECT_GT(model.sizeX, 0);
    }
    // Checked apart from the remainders below, which an empty terrain would also pass.
    EXPECT_GT(node->mapObject.sizeX, 0);
    EXPECT_EQ(node->mapObject.sizeX % 16, 0);
    EXPECT_EQ(node->mapObject.sizeY % 16, 0);
    EXPECT_EQ(node->mapObject.sizeZ % 16, 0);
    EXPECT_EQ(node->mapIndex, 2);
}
