// A terrain's chunks keep their meshes across frames and edit them when the
// sides asked for change (a side cut out, or built alone and put in its
// place), and pass mesh storage from chunks that leave the view to chunks
// that come into it. Whatever path a mesh took, after every frame each
// chunk must hold exactly what one build of its faces from its cells gives,
// and a chunk marked empty must be one whose build gives nothing.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "NullDevice.h"
#include "SceneFixtures.h"
#include "VolumeBuilder.h"
#include "voxel/VoxelMapObject.h"

using namespace irr;

namespace {

// Hills of every height from 4 to 27 cells, with shafts and overhangs cut
// into them so that chunks have side faces, buried cells and empty parts.
void makeHillyTerrain(VoxelMapObject& map)
{
    const s32 sizeX = 208, sizeY = 32, sizeZ = 208;
    TinyVolume volume(sizeX, sizeY, sizeZ, 12);
    for (s32 z = 0; z < sizeZ; ++z)
        for (s32 x = 0; x < sizeX; ++x)
        {
            const s32 height = 4 + (x * 7 + z * 13 + (x / 9) * (z / 11)) % 24;
            for (s32 y = 0; y < height; ++y)
                volume.set(x, y, z, u8(1 + (y / 3 + x / 17) % 12));
        }
    for (s32 z = 5; z < sizeZ; z += 23)
        for (s32 x = 3; x < sizeX; x += 19)
            volume.fill(x, 2, z, x + 3, 20, z + 2, 0);
    volume.copyInto(map);
    map.builder.heightShading = true;
    map.buildTree();
}

core::aabbox3df windowAt(f32 x, f32 z)
{
    return core::aabbox3df(x, 0, z, x + 128, 64, z + 128);
}

// What one build of the leaf's faces gives, read as the leaf last read its
// cells: from the window's front edge with the cross-section kept when it
// was cut.
void buildAlone(const VoxelMapObject& map, const VoxelMapObjectNode& leaf, s32 cutDepth, CubeMeshBuffer& out)
{
    CubeMeshBuilder builder;
    builder.heightShading = map.builder.heightShading;
    builder.lit = map.builder.lit;
    builder.shareVertices = map.builder.shareVertices;
    builder.keepFrontSlice = cutDepth >= 0;
    const core::vector3df origin(f32(leaf.originX), f32(leaf.originY),
                                 f32(leaf.originZ + (cutDepth >= 0 ? cutDepth : 0)));
    builder.addVolume(origin, origin, core::vector3di(leaf.spanX, leaf.spanY, leaf.spanZ),
                      core::vector3di(map.sizeX, map.sizeY, map.sizeZ), map.cells, map.meshPalette(), out,
                      leaf.faceMask, map.paletteSize);
}

struct Window
{
    f32 x, z;
};

class ChunkMeshUpkeep : public ::testing::Test
{
protected:
    void SetUp() override { makeHillyTerrain(map); }

    // One frame as the program draws it: a camera that moved in z first
    // drops the meshes cut at the old front edge.
    void frame(Window window)
    {
        if (window.z != lastZ)
            map.root->resetCutNodes();
        lastZ = window.z;
        null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        map.root->drawVisible(null.driver, windowAt(window.x, window.z));
        null.driver->endScene();
    }

    // Every leaf against a build of its own; failures name the frame.
    void expectEveryLeafAsBuiltAlone(Window window)
    {
        for (VoxelMapObjectNode* leaf : terrainLeaves(map))
        {
            if (leaf->primitiveCount == 0 && !leaf->knownEmpty)
                continue;
            CubeMeshBuffer alone;
            buildAlone(map, *leaf, leaf->primitiveCount > 0 ? leaf->meshCutDepth : leaf->emptyCutDepth,
                       alone);
            if (leaf->primitiveCount > 0)
                ASSERT_TRUE(sameMesh(*leaf, alone))
                    << "window " << window.x << "," << window.z << " leaf " << leaf->originX << ","
                    << leaf->originY << "," << leaf->originZ << " faces " << leaf->faceMask << ": "
                    << leaf->primitiveCount << " triangles, alone " << alone.primitiveCount;
            else
                ASSERT_EQ(alone.primitiveCount, 0u)
                    << "marked empty: window " << window.x << "," << window.z << " leaf "
                    << leaf->originX << "," << leaf->originY << "," << leaf->originZ;
        }
    }

    void replay(const std::vector<Window>& windows)
    {
        for (const Window& window : windows)
        {
            frame(window);
            expectEveryLeafAsBuiltAlone(window);
            if (HasFatalFailure())
                return;
        }
    }

    NullDevice null;
    VoxelMapObject map;
    f32 lastZ = -1;
};

// Right one cell at a time across several changes of the middle band: left
// sides are cut out of one column of chunks, right sides added to the next.
TEST_F(ChunkMeshUpkeep, ScrollingRightCutsOutAndAddsSides)
{
    std::vector<Window> windows;
    for (f32 x = 0; x <= 40; ++x)
        windows.push_back({x, 0});
    replay(windows);
}

// Left: right sides are cut out from the end of the meshes and left sides
// put in before them.
TEST_F(ChunkMeshUpkeep, ScrollingLeftInsertsSidesBeforeTheRightOnes)
{
    std::vector<Window> windows;
    for (f32 x = 80; x >= 30; --x)
        windows.push_back({x, 0});
    replay(windows);
}

// Jumps of many cells swap both sides at once, and moves in z cut chunks
// at the front at new depths while the sides change (a chunk kept from
// before its cut is edited only where it was built for the cells it reads).
TEST_F(ChunkMeshUpkeep, JumpsAndCutsKeepEveryMeshAsBuilt)
{
    replay({{0, 0}, {37, 0}, {5, 0}, {5, 3}, {6, 16}, {7, 16}, {23, 16}, {24, 17}, {40, 32},
            {41, 32}, {41, 33}, {9, 48}, {10, 48}, {26, 49}, {27, 49}, {70, 64}, {3, 0}});
}

// Lit, the terrain's quads share their corners' vertices, which the side
// edits cannot cut out or put in: a chunk whose sides change is built anew,
// and must come out as one build of its new faces does, never with the old
// sides' vertices left in or the new ones' indices pointing at others.
TEST_F(ChunkMeshUpkeep, LitChunksWithSharedCornersFollowTheirSides)
{
    map.builder.lit = true;
    ASSERT_TRUE(map.builder.shareVertices) << "the terrain draws lit without shared corners";
    std::vector<Window> windows;
    for (f32 x = 0; x <= 40; x += 3)
        windows.push_back({x, 0});
    for (const Window& jump : {Window{37, 16}, Window{5, 16}, Window{6, 17}, Window{70, 64}, Window{3, 0}})
        windows.push_back(jump);
    replay(windows);
    // The corners were shared: the leaves hold fewer vertices than four a quad.
    u32 vertices = 0, triangles = 0;
    for (VoxelMapObjectNode* leaf : terrainLeaves(map))
    {
        vertices += leaf->vertexCount;
        triangles += leaf->primitiveCount;
    }
    ASSERT_GT(triangles, 0u);
    EXPECT_LT(vertices, triangles * 2);
}

// Chunks that leave hand their storage on: after a long scroll the meshes
// in view are still exactly their builds, and coming back builds them again.
TEST_F(ChunkMeshUpkeep, MeshesOfChunksComingBackAreBuiltAgain)
{
    std::vector<Window> windows;
    for (f32 z = 0; z <= 70; z += 5)
        windows.push_back({z, z});
    for (f32 z = 70; z >= 0; z -= 7)
        windows.push_back({70 - z, z});
    replay(windows);
}

} // namespace
