// Lit chunks: a chunk's faces take light from the cells of its neighbours,
// so carving next to a chunk's border must mesh that chunk again with the
// new occlusion, though none of its own faces appear or vanish.

#include <gtest/gtest.h>

#include <cstring>

#include "NullDevice.h"
#include "SceneFixtures.h"
#include "VolumeBuilder.h"
#include "voxel/VoxelMapObject.h"

using namespace irr;

namespace {

void copyMesh(const CubeMeshBuffer& from, CubeMeshBuffer& to)
{
    to.clear();
    to.insertQuads(0, from);
}

// A lit build of the leaf's faces on its own.
void buildAlone(const VoxelMapObject& map, const VoxelMapObjectNode& leaf, CubeMeshBuffer& out)
{
    CubeMeshBuilder builder;
    builder.lit = true;
    builder.shareVertices = map.builder.shareVertices;  // as the terrain meshes
    const core::vector3df origin(f32(leaf.originX), f32(leaf.originY), f32(leaf.originZ));
    builder.addVolume(origin, origin, core::vector3di(leaf.spanX, leaf.spanY, leaf.spanZ),
                      core::vector3di(map.sizeX, map.sizeY, map.sizeZ), map.cells,
                      map.storedPalette, out, leaf.faceMask, map.paletteSize);
}

VoxelMapObjectNode* leafAt(const VoxelMapObject& map, s32 x, s32 z)
{
    for (VoxelMapObjectNode* leaf : terrainLeaves(map))
        if (leaf->originX == x && leaf->originZ == z)
            return leaf;
    return nullptr;
}

struct BorderCase
{
    const char* name;
    s32 wallX0, wallX1, wallZ0, wallZ1;  // a wall one layer high on the floor
    s32 carveX, carveZ;                  // the wall cell carved away
    s32 neighbourX, neighbourZ;          // the chunk beside it that must follow
};

void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.name; }

class LitChunkBorder : public ::testing::TestWithParam<BorderCase> {};

TEST_P(LitChunkBorder, CarvingBesideAChunkMeshesItAgainWithTheNewOcclusion)
{
    const BorderCase& c = GetParam();
    NullDevice null;
    VoxelMapObject map;
    TinyVolume volume(32, 32, 32, 4);
    volume.fill(0, 0, 0, 32, 8, 32, 1).fill(c.wallX0, 8, c.wallZ0, c.wallX1, 9, c.wallZ1, 2);
    volume.copyInto(map);
    map.builder.lit = true;
    map.buildTree();
    const core::aabbox3df window(0, 0, -1, 32, 32, 32);
    auto frame = [&] {
        null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        map.root->drawVisible(null.driver, window);
        null.driver->endScene();
    };
    frame();
    VoxelMapObjectNode* neighbour = leafAt(map, c.neighbourX, c.neighbourZ);
    ASSERT_NE(neighbour, nullptr);
    ASSERT_GT(neighbour->primitiveCount, 0u);
    CubeMeshBuffer before;
    copyMesh(*neighbour, before);

    // As the explosions carve: the cells, then the box they lie in.
    map.cells[c.carveX + map.sizeX * (c.carveZ + map.sizeZ * 8)] = 0;
    const core::vector3df corner(f32(c.carveX), 8, f32(c.carveZ));
    map.root->invalidateBox(core::aabbox3df(corner, corner + core::vector3df(1, 1, 1)));
    frame();

    CubeMeshBuffer alone;
    buildAlone(map, *neighbour, alone);
    EXPECT_TRUE(sameMesh(*neighbour, alone)) << "the neighbour kept its old light";
    EXPECT_FALSE(sameMesh(before, alone)) << "the hole changed no light: no case";
}

INSTANTIATE_TEST_SUITE_P(
    Borders, LitChunkBorder,
    ::testing::Values(
        // The wall stands on the first column of the chunk at x 16 and shades
        // the tops of the last column of the chunk at x 0, and the other way.
        BorderCase{"WallBeyondTheHighX", 16, 17, 0, 16, 16, 5, 0, 0},
        BorderCase{"WallBeforeTheLowX", 15, 16, 0, 16, 15, 5, 16, 0},
        BorderCase{"WallBeyondTheHighZ", 0, 16, 16, 17, 5, 16, 0, 0},
        // Only the corner cell of a corner of the chunk diagonally across.
        BorderCase{"PostAcrossTheCorner", 16, 17, 16, 17, 16, 16, 0, 0}),
    [](const ::testing::TestParamInfo<BorderCase>& info) { return info.param.name; });

} // namespace
