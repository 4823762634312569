#include <gtest/gtest.h>

#include "NullDevice.h"
#include "SceneFixtures.h"
#include "voxel/VoxelMapObject.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace irr;

namespace {

VoxelMapObjectNode* leafAt(VoxelMapObject& map, s32 x, s32 y, s32 z)
{
    for (VoxelMapObjectNode* leaf : terrainLeaves(map))
        if (leaf->originX == x && leaf->originY == y && leaf->originZ == z)
            return leaf;
    return nullptr;
}

// Each cell of the map's kept volume lies in exactly one leaf, and every
// leaf's bounds are its origin and span.
void expectLeavesCoverEachCellOnce(VoxelMapObject& map)
{
    const s32 sx = map.sizeX, sy = map.sizeY, sz = map.sizeZ;
    std::vector<int> cover(size_t(sx) * size_t(sy) * size_t(sz), 0);
    for (VoxelMapObjectNode* leaf : terrainLeaves(map))
    {
        EXPECT_EQ(leaf->bounds, core::aabbox3df(f32(leaf->originX), f32(leaf->originY),
                                                f32(leaf->originZ), f32(leaf->originX + leaf->spanX),
                                                f32(leaf->originY + leaf->spanY),
                                                f32(leaf->originZ + leaf->spanZ)));
        ASSERT_GE(leaf->originX, 0);
        ASSERT_GE(leaf->originY, 0);
        ASSERT_GE(leaf->originZ, 0);
        ASSERT_LE(leaf->originX + leaf->spanX, sx);
        ASSERT_LE(leaf->originY + leaf->spanY, sy);
        ASSERT_LE(leaf->originZ + leaf->spanZ, sz);
        for (s32 y = leaf->originY; y < leaf->originY + leaf->spanY; ++y)
            for (s32 z = leaf->originZ; z < leaf->originZ + leaf->spanZ; ++z)
                for (s32 x = leaf->originX; x < leaf->originX + leaf->spanX; ++x)
                    ++cover[size_t(x) + size_t(sx) * (size_t(z) + size_t(sz) * size_t(y))];
    }
    for (size_t i = 0; i < cover.size(); ++i)
    {
        const s32 x = s32(i % size_t(sx)), z = s32(i / size_t(sx) % size_t(sz)),
                  y = s32(i / size_t(sx) / size_t(sz));
        ASSERT_EQ(cover[i], 1) << "cell " << x << "," << y << "," << z;
    }
}

core::aabbox3df windowAt(f32 x, f32 z)
{
    return core::aabbox3df(x, 0, z, x + 128, 64, z + 128);
}

class MapObjectDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 256 by 32 by 256, solid below layer 8.
        fillFlatTerrain(map, 256, 32, 256, 8);
        map.buildTree();
    }

    u32 drawnPrimitives(const core::aabbox3df& view)
    {
        null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        map.root->drawVisible(null.driver, view);
        null.driver->endScene();
        return null.driver->getPrimitiveCountDrawn(0);
    }

    NullDevice null;
    VoxelMapObject map;
};

} // namespace

TEST(VoxelMapObjectTree, NoTreeUntilBuilt)
{
    VoxelMapObject map;
    EXPECT_EQ(map.root, nullptr);
}

struct TreeShapeCase
{
    s32 sizeX, sizeY, sizeZ;
    s32 keptX, keptY, keptZ;   // sizes after the build
    size_t leafCount;
    s32 leafX, leafY, leafZ;   // every leaf's span
};

void PrintTo(const TreeShapeCase& c, std::ostream* os)
{
    *os << c.sizeX << "x" << c.sizeY << "x" << c.sizeZ;
}

class VoxelMapObjectTreeShape : public ::testing::TestWithParam<TreeShapeCase> {};

TEST_P(VoxelMapObjectTreeShape, LeavesTileTheCroppedVolume)
{
    const TreeShapeCase& c = GetParam();
    VoxelMapObject map;
    fillFlatTerrain(map, c.sizeX, c.sizeY, c.sizeZ, 1);
    map.buildTree();
    ASSERT_NE(map.root, nullptr);
    EXPECT_EQ(map.sizeX, c.keptX);
    EXPECT_EQ(map.sizeY, c.keptY);
    EXPECT_EQ(map.sizeZ, c.keptZ);
    EXPECT_EQ(map.root->spanX, c.keptX);
    EXPECT_EQ(map.root->spanY, c.keptY);
    EXPECT_EQ(map.root->spanZ, c.keptZ);

    const std::vector<VoxelMapObjectNode*> leaves = terrainLeaves(map);
    ASSERT_EQ(leaves.size(), c.leafCount);
    for (VoxelMapObjectNode* leaf : leaves)
    {
        EXPECT_EQ(leaf->spanX, c.leafX);
        EXPECT_EQ(leaf->spanY, c.leafY);
        EXPECT_EQ(leaf->spanZ, c.leafZ);
        EXPECT_EQ(leaf->faceMask, 0u);
        EXPECT_FALSE(leaf->cutAtFront);
        EXPECT_FALSE(leaf->knownEmpty);
    }
    expectLeavesCoverEachCellOnce(map);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VoxelMapObjectTreeShape,
    ::testing::Values(TreeShapeCase{256, 64, 256, 256, 64, 256, 512, 16, 32, 16},
                      TreeShapeCase{48, 32, 48, 48, 32, 48, 16, 12, 32, 12},
                      TreeShapeCase{100, 40, 100, 96, 32, 96, 64, 12, 32, 12},
                      TreeShapeCase{16, 16, 16, 16, 16, 16, 1, 16, 16, 16},
                      TreeShapeCase{128, 64, 48, 128, 64, 48, 64, 16, 32, 12}));

// Sizes whose quotient by 16 (by 32 for y) has an odd factor: some halving
// meets an odd span above the limit, which splits into unequal halves.
struct OddSpanCase
{
    s32 sizeX, sizeY, sizeZ;
    size_t leafCount;
    s32 narrowX, wideX;  // the smallest and largest leaf span along x
    s32 lowY, highY;     // along y
    s32 narrowZ, wideZ;  // along z
};

void PrintTo(const OddSpanCase& c, std::ostream* os)
{
    *os << c.sizeX << "x" << c.sizeY << "x" << c.sizeZ;
}

class VoxelMapObjectOddSpans : public ::testing::TestWithParam<OddSpanCase> {};

TEST_P(VoxelMapObjectOddSpans, LeavesCoverEveryCellOnce)
{
    const OddSpanCase& c = GetParam();
    VoxelMapObject map;
    fillFlatTerrain(map, c.sizeX, c.sizeY, c.sizeZ, 1);
    map.buildTree();
    ASSERT_EQ(map.sizeX, c.sizeX);
    ASSERT_EQ(map.sizeY, c.sizeY);
    ASSERT_EQ(map.sizeZ, c.sizeZ);

    const std::vector<VoxelMapObjectNode*> leaves = terrainLeaves(map);
    EXPECT_EQ(leaves.size(), c.leafCount);
    s32 least[3] = {1 << 30, 1 << 30, 1 << 30}, most[3] = {0, 0, 0};
    for (VoxelMapObjectNode* leaf : leaves)
    {
        const s32 spans[3] = {leaf->spanX, leaf->spanY, leaf->spanZ};
        for (int a = 0; a < 3; ++a)
        {
            least[a] = std::min(least[a], spans[a]);
            most[a] = std::max(most[a], spans[a]);
        }
    }
    EXPECT_EQ(least[0], c.narrowX);
    EXPECT_EQ(most[0], c.wideX);
    EXPECT_EQ(least[1], c.lowY);
    EXPECT_EQ(most[1], c.highY);
    EXPECT_EQ(least[2], c.narrowZ);
    EXPECT_EQ(most[2], c.wideZ);
    expectLeavesCoverEachCellOnce(map);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VoxelMapObjectOddSpans,
    ::testing::Values(
        // 272 = 16 * 17: 136, 68, 34, 17, then 8 and 9.
        OddSpanCase{272, 64, 256, 1024, 8, 9, 32, 32, 16, 16},
        OddSpanCase{256, 64, 272, 1024, 16, 16, 32, 32, 8, 9},
        // 336 = 16 * 21 ends in 10 and 11, 304 = 16 * 19 in 9 and 10.
        OddSpanCase{336, 32, 304, 1024, 10, 11, 32, 32, 9, 10},
        // 48 = 16 * 3 halves exactly to 24 and 12; 80 = 16 * 5 to 10.
        OddSpanCase{48, 32, 80, 32, 12, 12, 32, 32, 10, 10},
        // 528 = 16 * 33 high: 264, 132, 66, 33, then 16 and 17.
        OddSpanCase{16, 528, 16, 32, 16, 16, 16, 17, 16, 16}));

TEST(VoxelMapObjectTree, ChildrenGoYOutermostThenXThenZ)
{
    VoxelMapObject map;
    fillFlatTerrain(map, 256, 64, 256, 1);
    map.buildTree();
    const s32 expected[8][3] = {{0, 0, 0},    {0, 0, 128},  {128, 0, 0},  {128, 0, 128},
                                {0, 32, 0},   {0, 32, 128}, {128, 32, 0}, {128, 32, 128}};
    ASSERT_EQ(map.root->children.size(), 8u);
    int i = 0;
    for (VoxelMapObjectNode* child : map.root->children)
    {
        EXPECT_EQ(child->originX, expected[i][0]) << i;
        EXPECT_EQ(child->originY, expected[i][1]) << i;
        EXPECT_EQ(child->originZ, expected[i][2]) << i;
        EXPECT_EQ(child->spanX, 128);
        EXPECT_EQ(child->spanY, 32);
        EXPECT_EQ(child->spanZ, 128);
        EXPECT_EQ(child->children.size(), 4u);  // y is no longer split
        ++i;
    }
}

TEST(VoxelMapObjectTree, CropKeepsEveryKeptCellInPlace)
{
    // Sizes 100 by 40 by 37 crop to 96 by 32 by 32: each kept cell must keep
    // its value at its own coordinates, not be read with the old stride.
    const s32 sx = 100, sy = 40, sz = 37;
    VoxelMapObject map;
    map.allocateVolume(sx, sy, sz, 1);
    auto pattern = [](s32 x, s32 y, s32 z) { return u8(1 + (x * 7 + y * 13 + z * 3) % 31); };
    for (s32 y = 0; y < sy; ++y)
        for (s32 z = 0; z < sz; ++z)
            for (s32 x = 0; x < sx; ++x)
                map.cells[x + sx * (z + sz * y)] = pattern(x, y, z);
    map.buildTree();
    ASSERT_EQ(map.sizeX, 96);
    ASSERT_EQ(map.sizeY, 32);
    ASSERT_EQ(map.sizeZ, 32);
    for (s32 y = 0; y < 32; ++y)
        for (s32 z = 0; z < 32; ++z)
            for (s32 x = 0; x < 96; ++x)
                ASSERT_EQ(map.getVoxel(x, y, z), pattern(x, y, z)) << x << "," << y << "," << z;
}

TEST(VoxelMapObjectTree, RebuildReplacesTheTreeAndForgetsMarks)
{
    NullDevice null;
    VoxelMapObject map;
    map.allocateVolume(32, 32, 32, 1);  // all empty: every leaf ends up known empty
    map.buildTree();
    map.root->drawVisible(null.driver, windowAt(0, 0));
    for (VoxelMapObjectNode* leaf : terrainLeaves(map))
        ASSERT_TRUE(leaf->knownEmpty);
    map.buildTree();
    for (VoxelMapObjectNode* leaf : terrainLeaves(map))
    {
        EXPECT_FALSE(leaf->knownEmpty);
        EXPECT_EQ(leaf->primitiveCount, 0u);
    }
}

TEST(VoxelMapObjectTree, TooSmallTerrainHasNoGeometryButTheBackdrop)
{
    NullDevice null;
    VoxelMapObject map;
    fillFlatTerrain(map, 15, 40, 100, 5);
    map.buildTree();
    EXPECT_EQ(map.sizeX, 0);
    null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    map.render(null.driver, windowAt(0, 0));
    null.driver->endScene();
    EXPECT_EQ(null.driver->getPrimitiveCountDrawn(0), 6u);  // three black walls
}

TEST(VoxelMapObjectTree, TerrainWithoutLayersIsOneLeafHoweverWide)
{
    // A file may announce a huge flat-zero volume: no cells, but sides that
    // would otherwise split into millions of chunks.
    VoxelMapObject map;
    map.allocateVolume(1 << 20, 0, 1 << 20, 1);
    map.buildTree();
    ASSERT_NE(map.root, nullptr);
    EXPECT_TRUE(map.root->children.empty());
    EXPECT_EQ(map.root->spanY, 0);
}

TEST_F(MapObjectDrawing, OnlyLeavesTouchingTheViewAreMeshedAndDrawn)
{
    const u32 drawn = drawnPrimitives(windowAt(0, 0));
    u32 meshed = 0;
    for (VoxelMapObjectNode* leaf : terrainLeaves(map))
    {
        const bool touches = leaf->originX <= 128 && leaf->originZ <= 128;
        EXPECT_EQ(leaf->primitiveCount > 0, touches)
            << leaf->originX << "," << leaf->originY << "," << leaf->originZ;
        meshed += leaf->primitiveCount;
    }
    EXPECT_EQ(drawn, meshed);
    EXPECT_GT(leafAt(map, 128, 0, 0)->primitiveCount, 0u);  // touches the box at x = 128
    EXPECT_EQ(leafAt(map, 144, 0, 0)->primitiveCount, 0u);
}

TEST_F(MapObjectDrawing, LeafLeavingTheViewDropsItsMesh)
{
    drawnPrimitives(windowAt(0, 0));
    VoxelMapObjectNode* leaf = leafAt(map, 0, 0, 0);
    ASSERT_GT(leaf->primitiveCount, 0u);
    drawnPrimitives(windowAt(32, 0));
    EXPECT_EQ(leaf->primitiveCount, 0u);
    EXPECT_GT(leafAt(map, 144, 0, 0)->primitiveCount, 0u);
}

TEST_F(MapObjectDrawing, MeshIsKeptBetweenFrames)
{
    drawnPrimitives(windowAt(16, 0));
    VoxelMapObjectNode* leaf = leafAt(map, 48, 0, 32);
    ASSERT_GT(leaf->primitiveCount, 0u);
    // A change of cells is not seen until something invalidates the leaf.
    fillBox(map, 48, 8, 32, 64, 12, 48, 1);
    const u32 before = leaf->primitiveCount;
    const f32 topBefore = leaf->vertexBuffer->getLast().Pos.Y;
    drawnPrimitives(windowAt(16, 0));
    EXPECT_EQ(leaf->primitiveCount, before);
    EXPECT_EQ(leaf->vertexBuffer->getLast().Pos.Y, topBefore);
}

struct FaceMaskCase
{
    f32 scrollX;
    s32 leafX;
    u32 mask;
};

void PrintTo(const FaceMaskCase& c, std::ostream* os)
{
    *os << "scroll " << c.scrollX << " leaf " << c.leafX;
}

class MapObjectFaceMask : public MapObjectDrawing, public ::testing::WithParamInterface<FaceMaskCase> {};

TEST_P(MapObjectFaceMask, SidesFaceTheViewsMiddle)
{
    const FaceMaskCase& c = GetParam();
    // A pillar in the leaf shows every side it is asked for.
    fillBox(map, c.leafX + 6, 8, 70, c.leafX + 10, 20, 74, 1);
    drawnPrimitives(windowAt(c.scrollX, 0));
    VoxelMapObjectNode* leaf = leafAt(map, c.leafX, 0, 64);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->faceMask, c.mask);
    EXPECT_EQ(facesInMesh(*leaf), c.mask);
}

// The view's middle is scroll x + 64; a leaf's centre is its x + 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapObjectFaceMask,
    ::testing::Values(FaceMaskCase{1, 64, 30},   // centre 72 within 8 of 65
                      FaceMaskCase{0, 64, 14},   // centre 72 is 8 right of 64: left faces only
                      FaceMaskCase{0, 48, 22},   // centre 56 is 8 left of 64: right faces only
                      FaceMaskCase{0, 112, 14},  // far right
                      FaceMaskCase{0, 0, 22}));  // far left

TEST_F(MapObjectDrawing, ChangedMaskRebuildsTheMesh)
{
    fillBox(map, 70, 8, 70, 74, 20, 74, 1);
    drawnPrimitives(windowAt(1, 0));
    VoxelMapObjectNode* leaf = leafAt(map, 64, 0, 64);
    ASSERT_EQ(leaf->faceMask, 30u);
    drawnPrimitives(windowAt(0, 0));
    EXPECT_EQ(leaf->faceMask, 14u);
    EXPECT_EQ(facesInMesh(*leaf), 14u);
}

TEST_F(MapObjectDrawing, FrontCutLeafIsMeshedFromTheWindowsEdge)
{
    drawnPrimitives(windowAt(0, 40));
    VoxelMapObjectNode* cut = leafAt(map, 16, 0, 32);
    VoxelMapObjectNode* whole = leafAt(map, 16, 0, 48);
    ASSERT_GT(cut->primitiveCount, 0u);
    EXPECT_TRUE(cut->cutAtFront);
    EXPECT_FALSE(whole->cutAtFront);

    // Its mesh spans terrain z 40 to 56, and the cross-section at z 40 has
    // front faces although the cells in front of it are solid.
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(cut->vertexBuffer->pointer());
    f32 minZ = 1e9f, maxZ = -1e9f;
    bool frontAtEdge = false;
    for (u32 i = 0; i < cut->vertexCount; ++i)
    {
        minZ = core::min_(minZ, v[i].Pos.Z);
        maxZ = core::max_(maxZ, v[i].Pos.Z);
        frontAtEdge |= v[i].Normal.Z < -0.5f && v[i].Pos.Z == 39.5f;
    }
    EXPECT_EQ(minZ, 39.5f);
    EXPECT_EQ(maxZ, 55.5f);
    EXPECT_TRUE(frontAtEdge);
    EXPECT_FALSE(map.builder.keepFrontSlice);

    // The uncut leaf behind it has no front faces inside the solid ground.
    EXPECT_EQ(facesInMesh(*whole) & FACE_FRONT, 0u);
}

// The front edge is the view box's near face whatever the box's depth: a
// box half the window deep from z 40 cuts the leaf there as the window does.
TEST_F(MapObjectDrawing, FrontCutFollowsTheViewBoxsNearFace)
{
    drawnPrimitives(core::aabbox3df(0, 0, 40, 128, 64, 104));
    VoxelMapObjectNode* cut = leafAt(map, 16, 0, 32);
    ASSERT_GT(cut->primitiveCount, 0u);
    EXPECT_TRUE(cut->cutAtFront);
    EXPECT_FALSE(leafAt(map, 16, 0, 48)->cutAtFront);
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(cut->vertexBuffer->pointer());
    f32 minZ = 1e9f;
    for (u32 i = 0; i < cut->vertexCount; ++i)
        minZ = core::min_(minZ, v[i].Pos.Z);
    EXPECT_EQ(minZ, 39.5f);
}

TEST_F(MapObjectDrawing, KnownEmptyLeafIsBuiltOnceUntilInvalidated)
{
    // Leaf (0, 0, 0) emptied: the first draw marks it, later draws skip it.
    fillBox(map, 0, 0, 0, 16, 32, 16, 0);
    drawnPrimitives(windowAt(0, 0));
    VoxelMapObjectNode* leaf = leafAt(map, 0, 0, 0);
    ASSERT_TRUE(leaf->knownEmpty);
    EXPECT_EQ(leaf->primitiveCount, 0u);

    fillBox(map, 0, 0, 0, 16, 4, 16, 1);
    drawnPrimitives(windowAt(0, 0));
    EXPECT_EQ(leaf->primitiveCount, 0u);  // not rebuilt

    map.root->invalidateBox(core::aabbox3df(16, 0, 16, 20, 5, 20));  // touches its corner
    EXPECT_FALSE(leaf->knownEmpty);
    drawnPrimitives(windowAt(0, 0));
    EXPECT_GT(leaf->primitiveCount, 0u);
    EXPECT_FALSE(leaf->knownEmpty);
}

TEST_F(MapObjectDrawing, OneSolidCellAnywhereInALeafGetsItMeshed)
{
    // Leaf (0, 0, 0) emptied but for one cell: its first and last byte, the
    // bytes either side of a word's edge within a row, its top layer.
    const s32 cells[][3] = {{0, 0, 0}, {15, 31, 15}, {7, 20, 3}, {8, 20, 3}, {15, 0, 0}, {0, 31, 15}};
    VoxelMapObjectNode* leaf = leafAt(map, 0, 0, 0);
    for (const auto& cell : cells)
    {
        fillBox(map, 0, 0, 0, 16, 32, 16, 0);
        fillBox(map, cell[0], cell[1], cell[2], cell[0] + 1, cell[1] + 1, cell[2] + 1, 1);
        map.root->invalidateBox(core::aabbox3df(0, 0, 0, 15, 31, 15));
        drawnPrimitives(windowAt(0, 0));
        EXPECT_GT(leaf->primitiveCount, 0u) << cell[0] << "," << cell[1] << "," << cell[2];
        EXPECT_FALSE(leaf->knownEmpty);
    }
}

// A leaf found to have no faces must be built again when it is drawn for
// other cells (cut at another depth, or no longer cut) or other faces, and
// only then. Each case draws its views in turn over a 256 by 64 by 256
// terrain, solid up to height 20 and changed by its boxes, moving the
// window as the camera does (resetCutNodes when the depth changes). Cells
// changed after the first view, with nothing invalidated, show whether the
// leaf was built again.
struct EmptyMarkCase
{
    const char* name;
    std::vector<std::array<s32, 7>> boxes;  // x0, y0, z0, x1, y1, z1, value
    std::vector<std::array<s32, 7>> later;  // set after the first view
    s32 leafX, leafY, leafZ;
    std::vector<std::array<f32, 2>> views;  // window positions (x, z), in order
    bool meshedAtLast;
};

void PrintTo(const EmptyMarkCase& c, std::ostream* os)
{
    *os << c.name;
}

class MapObjectEmptyMark : public ::testing::TestWithParam<EmptyMarkCase>
{
protected:
    void draw(f32 x, f32 z)
    {
        null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        map.root->drawVisible(null.driver, windowAt(x, z));
        null.driver->endScene();
    }

    NullDevice null;
    VoxelMapObject map;
};

TEST_P(MapObjectEmptyMark, StandsOnlyForTheCellsAndFacesItWasFoundWith)
{
    const EmptyMarkCase& c = GetParam();
    fillFlatTerrain(map, 256, 64, 256, 20);
    for (const std::array<s32, 7>& b : c.boxes)
        fillBox(map, b[0], b[1], b[2], b[3], b[4], b[5], u8(b[6]));
    map.buildTree();
    VoxelMapObjectNode* leaf = leafAt(map, c.leafX, c.leafY, c.leafZ);
    ASSERT_NE(leaf, nullptr);

    draw(c.views[0][0], c.views[0][1]);
    ASSERT_TRUE(leaf->knownEmpty) << "the first view must find the leaf empty";
    for (const std::array<s32, 7>& b : c.later)
        fillBox(map, b[0], b[1], b[2], b[3], b[4], b[5], u8(b[6]));
    for (size_t i = 1; i < c.views.size(); ++i)
    {
        if (c.views[i][1] != c.views[i - 1][1])
            map.root->resetCutNodes();
        draw(c.views[i][0], c.views[i][1]);
    }
    EXPECT_EQ(leaf->primitiveCount > 0, c.meshedAtLast);
    EXPECT_EQ(leaf->knownEmpty, !c.meshedAtLast);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapObjectEmptyMark,
    ::testing::Values(
        // A ridge 40 high at z 16 to 24, low ground behind it: the upper
        // leaf at z 16, cut at z 24, reads only low ground; uncut it holds
        // the ridge's top.
        EmptyMarkCase{"CutThenUncut", {{0, 20, 16, 256, 40, 24, 1}}, {}, 16, 32, 16,
                      {{0, 24}, {0, 0}}, true},
        EmptyMarkCase{"CutThenUncutByWayOfOtherDepths", {{0, 20, 16, 256, 40, 24, 1}}, {}, 16, 32, 16,
                      {{0, 24}, {0, 23}, {0, 20}, {0, 16}, {0, 15}}, true},
        // A ridge at z 40 to 48: cut at z 24 the leaf reads z 24 to 40, all
        // low; cut at z 28 it reads z 28 to 44, into the ridge.
        EmptyMarkCase{"CutDeeper", {{0, 20, 40, 256, 40, 48, 1}}, {}, 16, 32, 16,
                      {{0, 24}, {0, 28}}, true},
        // High ground over z 0 to 64: the lower leaf at z 16 is buried, but
        // cut at its own front (depth 0) it shows its cross-section.
        EmptyMarkCase{"UncutThenCutAtItsFront", {{0, 20, 0, 256, 40, 64, 1}}, {}, 32, 0, 16,
                      {{0, 0}, {0, 16}}, true},
        // A buried lower leaf at x 64 beside a trench at x 63: it has left
        // faces only. Left of the view's middle it is asked for right faces
        // (mask 22), right of it for left faces (mask 14).
        EmptyMarkCase{"OtherSideFaces",
                      {{0, 20, 48, 256, 40, 96, 1}, {63, 0, 64, 64, 40, 80, 0}}, {}, 64, 0, 64,
                      {{16, 0}, {0, 0}}, true},
        // Truly empty: the upper leaf over low ground is built once, and
        // not again while it is drawn uncut with the same faces, also after
        // the window moved in depth or left it; a block put on it without
        // invalidating shows whether it was.
        EmptyMarkCase{"SameCellsAndFacesAfterADepthMove", {}, {{66, 32, 66, 70, 36, 70, 1}},
                      64, 32, 64, {{0, 0}, {0, 10}, {0, 0}}, false},
        EmptyMarkCase{"SameCellsAndFacesBackInView", {}, {{66, 32, 66, 70, 36, 70, 1}},
                      64, 32, 64, {{0, 0}, {128, 128}, {0, 0}}, false},
        // The same block, and the leaf now asked for other faces: built.
        EmptyMarkCase{"NewFacesSeeTheChangedCells", {}, {{66, 32, 66, 70, 36, 70, 1}},
                      64, 32, 64, {{0, 0}, {1, 0}}, true}),
    [](const ::testing::TestParamInfo<EmptyMarkCase>& info) { return std::string(info.param.name); });

TEST_F(MapObjectDrawing, InvalidateBoxEmptiesOnlyTouchedLeaves)
{
    drawnPrimitives(windowAt(0, 0));
    map.root->invalidateBox(core::aabbox3df(20, 2, 20, 30, 6, 30));
    for (VoxelMapObjectNode* leaf : terrainLeaves(map))
    {
        const bool touched = leaf->originX <= 30 && leaf->originX + 16 >= 20 &&
                             leaf->originZ <= 30 && leaf->originZ + 16 >= 20;
        const bool inView = leaf->originX <= 128 && leaf->originZ <= 128;
        EXPECT_EQ(leaf->primitiveCount > 0, inView && !touched)
            << leaf->originX << "," << leaf->originZ;
    }
    // The next draw rebuilds them from the current cells.
    fillBox(map, 16, 4, 16, 32, 8, 32, 0);
    drawnPrimitives(windowAt(0, 0));
    VoxelMapObjectNode* leaf = leafAt(map, 16, 0, 16);
    ASSERT_GT(leaf->primitiveCount, 0u);
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(leaf->vertexBuffer->pointer());
    for (u32 i = 0; i < leaf->vertexCount; ++i)
        EXPECT_LE(v[i].Pos.Y, 3.5f);
}

TEST_F(MapObjectDrawing, ResetCutNodesEmptiesOnlyCutLeaves)
{
    drawnPrimitives(windowAt(0, 40));
    map.root->resetCutNodes();
    for (VoxelMapObjectNode* leaf : terrainLeaves(map))
    {
        if (leaf->cutAtFront)
        {
            EXPECT_EQ(leaf->primitiveCount, 0u) << leaf->originX << "," << leaf->originZ;
        }
        else if (leaf->originX <= 128 && leaf->originZ >= 48 && leaf->originZ <= 168)
        {
            EXPECT_GT(leaf->primitiveCount, 0u) << leaf->originX << "," << leaf->originZ;
        }
    }
    EXPECT_TRUE(leafAt(map, 0, 0, 32)->cutAtFront);  // the flag stays
}

TEST_F(MapObjectDrawing, ViewBeyondTheTerrainsEndReadsOnlyInside)
{
    // The front edge at z 250 cuts the last row of leaves, whose read runs
    // past the volume's far face. The 40 layers cropped to 32 leave solid
    // bytes after each layer's last row, which such a read must not show.
    fillFlatTerrain(map, 256, 40, 256, 8);
    map.buildTree();
    drawnPrimitives(windowAt(0, 250));
    VoxelMapObjectNode* leaf = leafAt(map, 0, 0, 240);
    ASSERT_TRUE(leaf->cutAtFront);
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(leaf->vertexBuffer->pointer());
    for (u32 i = 0; i < leaf->vertexCount; ++i)
        EXPECT_LE(v[i].Pos.Z, 255.5f);
}

TEST_F(MapObjectDrawing, RenderDrawsChunksThenTheBlackBackdrop)
{
    null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    map.render(null.driver, windowAt(16, 40));
    null.driver->endScene();
    u32 chunkPrimitives = 0;
    for (VoxelMapObjectNode* leaf : terrainLeaves(map))
        chunkPrimitives += leaf->primitiveCount;
    EXPECT_EQ(null.driver->getPrimitiveCountDrawn(0), chunkPrimitives + 6);

    // The backdrop: walls at x 16 and 144 and at z 40 + 126, 128 high around y 32.
    ASSERT_EQ(map.primitiveCount, 6u);
    ASSERT_EQ(map.vertexCount, 12u);
    EXPECT_EQ(facesInMesh(map), u32(FACE_LEFT | FACE_RIGHT | FACE_BACK));
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(map.vertexBuffer->pointer());
    for (u32 i = 0; i < map.vertexCount; ++i)
    {
        EXPECT_EQ(v[i].Color, video::SColor(0xFF000000));
        EXPECT_TRUE(v[i].Pos.Y == -32.0f || v[i].Pos.Y == 96.0f);
        const f32 expectedPlane = v[i].Normal.X < -0.5f ? 16.0f : v[i].Normal.X > 0.5f ? 144.0f : 166.0f;
        EXPECT_EQ(v[i].Normal.X != 0 ? v[i].Pos.X : v[i].Pos.Z, expectedPlane);
    }

    // Rebuilt, not appended, on the next render.
    map.render(null.driver, windowAt(0, 0));
    EXPECT_EQ(map.primitiveCount, 6u);
}

TEST(VoxelMapObjectRender, BuildsTheTreeWhenThereIsNone)
{
    NullDevice null;
    VoxelMapObject map;
    fillFlatTerrain(map, 64, 32, 64, 4);
    map.render(null.driver, windowAt(0, 0));
    ASSERT_NE(map.root, nullptr);
    EXPECT_GT(leafAt(map, 0, 0, 0)->primitiveCount, 0u);
}
