// Flattening .vox scenes: rotations, nesting, hiding, reuse and the order
// in which placed cells meet.

#include <gtest/gtest.h>

#include "VoxFixture.h"
#include "formats/VoxFile.h"

namespace {

struct Flat
{
    bool ok = false;
    std::string error;
    VoxGrid grid;

    int at(int x, int y, int z) const
    {
        if (x < 0 || y < 0 || z < 0 || x >= grid.sizeX || y >= grid.sizeY || z >= grid.sizeZ)
            return -1;
        return grid.cells[size_t(x + grid.sizeX * (y + grid.sizeY * z))];
    }
};

Flat flatten(const Bytes& bytes)
{
    Flat flat;
    VoxFile file;
    flat.ok = parseVox(bytes.data(), bytes.size(), file, flat.error) && flattenVox(file, flat.grid, flat.error);
    return flat;
}

Bytes model(int x, int y, int z, const std::vector<Voxel>& voxels)
{
    return joined({sizeChunk(x, y, z), voxelChunk(voxels)});
}

} // namespace

// Model 0 is one cell of colour 1 kept at the origin; model 1 (3 by 4 by 5:
// pivot (1, 2, 2)) holds cell (2, 1, 0) in colour 2, turned by R and moved
// by (10, 20, 30) under a chain of groups and transforms. The cell turns
// about its centre (1.5, -0.5, -1.5) from the pivot; each expected cell was
// worked out by hand as floor(R * centre) + (10, 20, 30).
TEST(VoxScene, PlacesACellCorrectlyUnderEachOfThe24Rotations)
{
    struct Case { int rotation; int x, y, z; };
    const Case cases[] = {
        {4, 11, 19, 28},  {100, 11, 20, 31}, {84, 8, 19, 31},   {52, 8, 20, 28},
        {9, 9, 18, 31},   {105, 9, 21, 28},  {89, 10, 18, 28},  {57, 10, 21, 31},
        {2, 8, 21, 29},   {98, 8, 18, 30},   {82, 11, 21, 30},  {50, 11, 18, 29},
        {24, 8, 18, 29},  {40, 11, 21, 29},  {72, 11, 18, 30},  {120, 8, 21, 30},
        {22, 11, 19, 31}, {38, 8, 20, 31},   {70, 8, 19, 28},   {118, 11, 20, 28},
        {17, 10, 21, 28}, {33, 9, 18, 28},   {65, 9, 21, 31},   {113, 10, 18, 31},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        const Bytes scene = joined({
            model(1, 1, 1, {{0, 0, 0, 1}}), model(3, 4, 5, {{2, 1, 0, 2}}),
            transformChunk(0, 1, 0, {}), groupChunk(1, {2, 4}),
            transformChunk(2, 3, 0, {}), shapeChunk(3, {0}),
            transformChunk(4, 5, 0, {{"_r", std::to_string(c.rotation)}, {"_t", triple(10, 20, 30)}}),
            groupChunk(5, {6}), transformChunk(6, 7, 0, {}), groupChunk(7, {8}),
            transformChunk(8, 9, 0, {}), shapeChunk(9, {1})});
        const Flat flat = flatten(voxFile(200, scene));
        ASSERT_TRUE(flat.ok) << flat.error;
        EXPECT_EQ(flat.at(0, 0, 0), 1);
        EXPECT_EQ(flat.at(c.x, c.y, c.z), 2);
        EXPECT_EQ(flat.grid.voxels, 2u);
        EXPECT_EQ(flat.grid.sizeX, c.x + 1);
        EXPECT_EQ(flat.grid.sizeY, c.y + 1);
        EXPECT_EQ(flat.grid.sizeZ, c.z + 1);
    }
}

// An outer quarter turn about z (rows -y, +x, z) turns the inner
// transform's move as well: the inner (4, 0, 0) becomes (0, 4, 0), and the
// one-cell model's centre (0.5, 0.5, 0.5) becomes (-0.5, 0.5, 0.5), so the
// cell lands at (-1, 4, 0); the unturned anchor at (0, 0, 0) then sits at
// x = 1 after the shift to 0.
TEST(VoxScene, ComposesTransformsFromTheRootDown)
{
    const Bytes scene = joined({
        model(1, 1, 1, {{0, 0, 0, 1}}), model(1, 1, 1, {{0, 0, 0, 2}}),
        transformChunk(0, 1, 0, {}), groupChunk(1, {2, 4}),
        transformChunk(2, 3, 0, {}), shapeChunk(3, {0}),
        transformChunk(4, 5, 0, {{"_r", "17"}}), groupChunk(5, {6}),
        transformChunk(6, 7, 0, {{"_t", triple(4, 0, 0)}}), shapeChunk(7, {1})});
    const Flat flat = flatten(voxFile(150, scene));
    ASSERT_TRUE(flat.ok) << flat.error;
    EXPECT_EQ(flat.at(1, 0, 0), 1);
    EXPECT_EQ(flat.at(0, 4, 0), 2);
    EXPECT_EQ(flat.grid.sizeX, 2);
    EXPECT_EQ(flat.grid.sizeY, 5);
    EXPECT_EQ(flat.grid.sizeZ, 1);
}

// Hidden transforms and groups leave out all below them, and so does a
// transform on a hidden layer; a visible layer hides nothing.
TEST(VoxScene, LeavesOutHiddenNodesAndLayers)
{
    const Attributes hidden = {{"_hidden", "1"}};
    const Bytes scene = joined({
        model(1, 1, 1, {{0, 0, 0, 1}}), model(1, 1, 1, {{0, 0, 0, 2}}),
        layerChunk(0, false), layerChunk(1, true),
        transformChunk(0, 1, -1, {}), groupChunk(1, {2, 4, 6, 8, 10}),
        transformChunk(2, 3, 0, {{"_t", triple(0, 0, 0)}}), shapeChunk(3, {0}),
        transformChunk(4, 5, 0, {{"_t", triple(2, 0, 0)}}, hidden), shapeChunk(5, {1}),
        transformChunk(6, 7, 1, {{"_t", triple(4, 0, 0)}}), shapeChunk(7, {1}),
        transformChunk(8, 9, 0, {{"_t", triple(6, 0, 0)}}), groupChunk(9, {12}, hidden),
        transformChunk(12, 13, 0, {}), shapeChunk(13, {1}),
        transformChunk(10, 11, 0, {{"_t", triple(1, 0, 0)}}), shapeChunk(11, {1}),
    });
    const Flat flat = flatten(voxFile(150, scene));
    ASSERT_TRUE(flat.ok) << flat.error;
    EXPECT_EQ(flat.grid.sizeX, 2);
    EXPECT_EQ(flat.grid.voxels, 2u);
    EXPECT_EQ(flat.at(0, 0, 0), 1);
    EXPECT_EQ(flat.at(1, 0, 0), 2);
}

// One model placed by two shapes shows twice; a shape listing two models
// shows its first; where placed cells meet, the later in the walk wins.
TEST(VoxScene, ReusesModelsAndLetsTheLaterCellWin)
{
    const Bytes scene = joined({
        model(2, 1, 1, {{0, 0, 0, 1}, {1, 0, 0, 1}}), model(1, 1, 1, {{0, 0, 0, 2}}),
        model(1, 1, 1, {{0, 0, 0, 3}}),
        transformChunk(0, 1, 0, {}), groupChunk(1, {2, 4, 6}),
        transformChunk(2, 3, 0, {{"_t", triple(1, 0, 0)}}), shapeChunk(3, {0}),
        transformChunk(4, 5, 0, {{"_t", triple(1, 0, 5)}}), shapeChunk(5, {0}),
        transformChunk(6, 7, 0, {{"_t", triple(1, 0, 0)}}), shapeChunk(7, {2, 1}),
    });
    // The two-cell model's pivot is (1, 0, 0): its cells land at x 0 and 1.
    const Flat flat = flatten(voxFile(150, scene));
    ASSERT_TRUE(flat.ok) << flat.error;
    EXPECT_EQ(flat.at(0, 0, 0), 1);
    EXPECT_EQ(flat.at(1, 0, 0), 3);
    EXPECT_EQ(flat.at(0, 0, 5), 1);
    EXPECT_EQ(flat.at(1, 0, 5), 1);
    EXPECT_EQ(flat.grid.voxels, 4u);
}

// Without a scene graph the first model is the whole scene, unturned, in
// the box its SIZE states (so that empty borders survive a round trip).
TEST(VoxScene, TakesTheFirstModelWhenThereIsNoSceneGraph)
{
    const Bytes file = voxFile(150, joined({model(4, 3, 2, {{1, 2, 1, 9}}), model(1, 1, 1, {{0, 0, 0, 5}})}));
    const Flat flat = flatten(file);
    ASSERT_TRUE(flat.ok) << flat.error;
    EXPECT_EQ(flat.grid.sizeX, 4);
    EXPECT_EQ(flat.grid.sizeY, 3);
    EXPECT_EQ(flat.grid.sizeZ, 2);
    EXPECT_EQ(flat.at(1, 2, 1), 9);
    EXPECT_EQ(flat.grid.voxels, 1u);
}

TEST(VoxScene, RefusesBrokenGraphs)
{
    const Bytes oneCell = model(1, 1, 1, {{0, 0, 0, 1}});
    const Bytes big = model(256, 256, 1, {{0, 0, 0, 1}, {255, 255, 0, 1}});
    struct Case { const char* name; Bytes children; };
    const Case cases[] = {
        {"loop", joined({oneCell, transformChunk(0, 1, 0, {}), groupChunk(1, {2}),
                         transformChunk(2, 1, 0, {})})},
        {"missing node", joined({oneCell, transformChunk(0, 1, 0, {}), groupChunk(1, {2, 7}),
                                 transformChunk(2, 3, 0, {}), shapeChunk(3, {0})})},
        {"missing root", joined({oneCell, transformChunk(4, 5, 0, {}), shapeChunk(5, {0})})},
        {"missing model", joined({oneCell, transformChunk(0, 1, 0, {}), shapeChunk(1, {3})})},
        {"nothing visible", joined({oneCell, transformChunk(0, 1, 0, {}, {{"_hidden", "1"}}), shapeChunk(1, {0})})},
        {"above 2^28 cells", joined({big, transformChunk(0, 1, 0, {}), groupChunk(1, {2, 4}),
                                     transformChunk(2, 3, 0, {}), shapeChunk(3, {0}),
                                     transformChunk(4, 5, 0, {{"_t", triple(0, 0, 5000)}}),
                                     shapeChunk(5, {0})})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Flat flat = flatten(voxFile(150, c.children));
        EXPECT_FALSE(flat.ok);
        EXPECT_FALSE(flat.error.empty());
    }
}

// A node shared by many parents cannot blow the walk up without bound.
TEST(VoxScene, RefusesAGraphThatPlacesTooManyModels)
{
    // Ten levels of groups, each listing the next twice: 2^21 shapes.
    Bytes children = model(1, 1, 1, {{0, 0, 0, 1}});
    const Bytes root = transformChunk(0, 1, 0, {});
    children.insert(children.end(), root.begin(), root.end());
    for (int level = 1; level <= 21; ++level)
    {
        const Bytes g = groupChunk(level, {level + 1, level + 1});
        children.insert(children.end(), g.begin(), g.end());
    }
    const Bytes shape = shapeChunk(22, {0});
    children.insert(children.end(), shape.begin(), shape.end());
    const Flat flat = flatten(voxFile(150, children));
    EXPECT_FALSE(flat.ok);
    EXPECT_NE(flat.error.find("more than"), std::string::npos) << flat.error;
}

// A chain far deeper than a call stack could follow: 100,000 nodes, each
// transform moving one cell along x. At its end a group places model 0
// there and model 1 through a transform that moves it back to the root's
// origin, so the two cells lie 50,000 apart.
TEST(VoxScene, WalksAChainOf100000Nodes)
{
    const int links = 100000;
    const int transforms = links / 2;
    const Bytes scene = joined({
        model(1, 1, 1, {{0, 0, 0, 1}}), model(1, 1, 1, {{0, 0, 0, 2}}),
        nodeChain(links, {{"_t", triple(1, 0, 0)}}),
        groupChunk(links, {links + 1, links + 2}), shapeChunk(links + 1, {0}),
        transformChunk(links + 2, links + 3, 0, {{"_t", triple(-transforms, 0, 0)}}),
        shapeChunk(links + 3, {1})});
    const Flat flat = flatten(voxFile(150, scene));
    ASSERT_TRUE(flat.ok) << flat.error;
    EXPECT_EQ(flat.grid.sizeX, transforms + 1);
    EXPECT_EQ(flat.grid.sizeY, 1);
    EXPECT_EQ(flat.grid.sizeZ, 1);
    EXPECT_EQ(flat.at(0, 0, 0), 2);
    EXPECT_EQ(flat.at(transforms, 0, 0), 1);
    EXPECT_EQ(flat.grid.voxels, 2u);
}

// Reuse that would keep the walk or the painting busy for hours is refused
// from the counts alone, before any of it is done.
TEST(VoxScene, RefusesAWalkPastItsLimitsBeforeWalkingIt)
{
    // 32 by 16 by 16 cells, all filled: 8,192 voxels.
    std::vector<Voxel> solid;
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                solid.push_back({std::uint8_t(x), std::uint8_t(y), std::uint8_t(z), 1});
    struct Case { const char* name; Bytes children; const char* reason; };
    const Case cases[] = {
        // Ten levels naming the next 16 times: 2^40 visits of a shape
        // without a model, so that nothing is ever placed.
        {"2^40 visits", joined({model(1, 1, 1, {{0, 0, 0, 1}}), transformChunk(0, 1, 0, {}),
                                fannedGroups(1, 10, 16), shapeChunk(11, {})}),
         "node visits"},
        // Five levels: 2^20 placements, each of 8,192 voxels.
        {"2^33 placed voxels", joined({model(32, 16, 16, solid), transformChunk(0, 1, 0, {}),
                                       fannedGroups(1, 5, 16), shapeChunk(6, {0})}),
         "voxels"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Flat flat = flatten(voxFile(150, c.children));
        EXPECT_FALSE(flat.ok);
        EXPECT_NE(flat.error.find(c.reason), std::string::npos) << flat.error;
        EXPECT_NE(flat.error.find("more than"), std::string::npos) << flat.error;
    }
}

// Four nested moves of 2^30 cells put a model 2^32 cells from the anchor
// at the origin: refused for its span, along whichever axis the turns
// above send it. Moves that go out as far and come back are taken.
TEST(VoxScene, AddsNestedTranslationsWithoutWrapping)
{
    const std::string far = std::to_string(1 << 30);
    const std::string back = std::to_string(-(1 << 30));
    // Node 0 places the anchor through node 2 and the far model through
    // transforms 4, 6, 8 and 10 (groups between them).
    auto scene = [&](const std::string& rotation, const std::string moves[4]) {
        return voxFile(150, joined({
            model(1, 1, 1, {{0, 0, 0, 1}}), model(1, 1, 1, {{0, 0, 0, 2}}),
            transformChunk(0, 1, 0, {}), groupChunk(1, {2, 4}),
            transformChunk(2, 3, 0, {}), shapeChunk(3, {0}),
            transformChunk(4, 5, 0, {{"_r", rotation}, {"_t", moves[0]}}), groupChunk(5, {6}),
            transformChunk(6, 7, 0, {{"_t", moves[1]}}), groupChunk(7, {8}),
            transformChunk(8, 9, 0, {{"_t", moves[2]}}), groupChunk(9, {10}),
            transformChunk(10, 11, 0, {{"_t", moves[3]}}), shapeChunk(11, {1})}));
    };
    struct Case { const char* name; const char* rotation; std::string moves[4]; };
    const Case refused[] = {
        {"+x", "4", {far + " 0 0", far + " 0 0", far + " 0 0", far + " 0 0"}},
        {"-z", "4", {"0 0 " + back, "0 0 " + back, "0 0 " + back, "0 0 " + back}},
        // The quarter turn sends the inner moves' -y along +x.
        {"turned", "17", {far + " 0 0", "0 " + back + " 0", "0 " + back + " 0", "0 " + back + " 0"}},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        const Flat flat = flatten(scene(c.rotation, c.moves));
        EXPECT_FALSE(flat.ok);
        EXPECT_NE(flat.error.find("span"), std::string::npos) << flat.error;
    }
    const std::string outAndBack[4] = {far + " 0 0", far + " 0 0", back + " 0 0", back + " 1 0"};
    const Flat flat = flatten(scene("4", outAndBack));
    ASSERT_TRUE(flat.ok) << flat.error;
    EXPECT_EQ(flat.grid.sizeX, 1);
    EXPECT_EQ(flat.grid.sizeY, 2);
    EXPECT_EQ(flat.at(0, 0, 0), 1);
    EXPECT_EQ(flat.at(0, 1, 0), 2);
}

// The demo's axes: the file's (x, y, z up) become (x, z, y up); colours
// used get values 1, 2, ... in index order, their bytes unchanged.
TEST(VoxScene, ConvertsToTheDemosAxesAndPalette)
{
    Bytes children = model(2, 3, 4, {{1, 2, 3, 40}, {0, 0, 0, 7}});
    const Bytes palette = paletteChunk(std::vector<std::array<std::uint8_t, 4>>(256, {0, 0, 0, 0}));
    Bytes withColours = palette;
    // Index 7 is entry 6, index 40 entry 39.
    const size_t seven = 12 + 6 * 4, forty = 12 + 39 * 4;
    withColours[seven] = 1, withColours[seven + 1] = 2, withColours[seven + 2] = 3, withColours[seven + 3] = 4;
    withColours[forty] = 5, withColours[forty + 1] = 6, withColours[forty + 2] = 7, withColours[forty + 3] = 8;
    children.insert(children.end(), withColours.begin(), withColours.end());
    const Bytes bytes = voxFile(150, children);
    VoxFile file;
    VoxGrid grid;
    std::string error;
    ASSERT_TRUE(parseVox(bytes.data(), bytes.size(), file, error) && flattenVox(file, grid, error)) << error;
    const PlainVolume volume = voxGridToVolume(file, grid);
    EXPECT_EQ(volume.sizeX, 2);
    EXPECT_EQ(volume.sizeY, 4);
    EXPECT_EQ(volume.sizeZ, 3);
    EXPECT_EQ(rgbaOf(volume.palette), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    // Demo cell (x, y, z) at x + sizeX * (z + sizeZ * y).
    EXPECT_EQ(volume.cells[size_t(1 + 2 * (2 + 3 * 3))], 2);
    EXPECT_EQ(volume.cells[0], 1);
    size_t solid = 0;
    for (std::uint8_t c : volume.cells)
        solid += c != 0;
    EXPECT_EQ(solid, 2u);
}
