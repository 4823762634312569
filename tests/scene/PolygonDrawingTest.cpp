#include "SceneHarness.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

using namespace irr;

struct GroundCase
{
    const char* what;
    s32 x, z;
    s32 height;
};

void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.what; }

class GroundHeight : public ::testing::TestWithParam<GroundCase> {};

TEST_P(GroundHeight, IsTheLowestEmptyCellOfTheColumn)
{
    // 4 by 6 by 3: column (1, 1) has ground 3, (2, 1) a hole at 1 below a
    // solid cell, (3, 2) is solid to the top, (0, 0) is empty.
    VoxelObject volume;
    volume.allocateVolume(4, 6, 3, 1);
    fillBox(volume, 1, 0, 1, 2, 3, 2, 1);
    fillBox(volume, 2, 0, 1, 3, 1, 2, 1);
    fillBox(volume, 2, 2, 1, 3, 3, 2, 1);
    fillBox(volume, 3, 0, 2, 4, 6, 3, 1);
    const GroundCase& c = GetParam();
    EXPECT_EQ(getGroundHeight(volume, c.x, c.z), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, GroundHeight,
    ::testing::Values(GroundCase{"ground", 1, 1, 3}, GroundCase{"hole", 2, 1, 1},
                      GroundCase{"empty", 0, 0, 0}, GroundCase{"solid", 3, 2, -1},
                      GroundCase{"x below", -1, 1, -1}, GroundCase{"x beyond", 4, 1, -1},
                      GroundCase{"z below", 1, -1, -1}, GroundCase{"z beyond", 1, 3, -1},
                      GroundCase{"last corner", 3, 0, 0}));

TEST(GroundHeightVolume, WithoutLayersOrCellsIsMinusOne)
{
    VoxelObject none;
    EXPECT_EQ(getGroundHeight(none, 0, 0), -1);
    VoxelObject flat;
    flat.allocateVolume(4, 0, 4, 1);
    EXPECT_EQ(getGroundHeight(flat, 1, 1), -1);
}

namespace {

class PolygonDrawing : public SceneHarness
{
protected:
    void SetUp() override
    {
        makeNode();
        addCamera();
        fillFlatTerrain(node->mapObject, 256, 64, 256, 10);
        node->mapObject.buildTree();
        // Slots 0 to 2 are 20, 30 and 10 wide, the others 4; all 4 high.
        for (int i = 0; i < 8; ++i)
            setModel(i, i == 0 ? 20 : i == 1 ? 30 : i == 2 ? 10 : 4, 4);
    }

    void setModel(int slot, s32 width, s32 height)
    {
        VoxelObject& model = node->models[slot];
        model.allocateVolume(width, height, 2, 1);
        fillBox(model, 0, 0, 0, width, height, 2, 1);
    }

    // The slots whose model was drawn by one render, seen by which meshes
    // that render built.
    std::set<int> drawnSlots()
    {
        for (VoxelObject& model : node->models)
            model.clear();
        node->render();
        std::set<int> drawn;
        for (int i = 0; i < 8; ++i)
            if (node->models[i].primitiveCount > 0)
                drawn.insert(i);
        return drawn;
    }
};

} // namespace

TEST_F(PolygonDrawing, ViewBoxIsTheWindowAtTheScrollPosition)
{
    node->scrollPosition.set(40, 0, 24);
    node->render();
    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(40, 0, 24, 168, 64, 152));
}

TEST_F(PolygonDrawing, ModelsStandInARowSpacedByTheirWidths)
{
    // Row positions: 30, 58, 96, then 4-wide models at 114, 126, 138, 150, 162.
    const struct { f32 scrollX; std::set<int> drawn; } cases[] = {
        {30, {0, 1, 2, 3, 4, 5, 6}},
        {31, {1, 2, 3, 4, 5, 6}},
        {34, {1, 2, 3, 4, 5, 6, 7}},
        {58, {1, 2, 3, 4, 5, 6, 7}},
        {59, {2, 3, 4, 5, 6, 7}},
        {96, {2, 3, 4, 5, 6, 7}},
        {97, {3, 4, 5, 6, 7}},
        {163, {}},
    };
    for (const auto& c : cases)
    {
        node->scrollPosition.set(c.scrollX, 0, 0);
        EXPECT_EQ(drawnSlots(), c.drawn) << "scroll x " << c.scrollX;
    }
}

TEST_F(PolygonDrawing, RowPositionsDoNotWrapAroundForTheWidestModels)
{
    // Models of no height but the widest size a file may give (a zero size
    // means no cells). In 32 bits the row wraps: two of 2^31 - 1 bring the
    // third model back to x 44, inside the window; eight of 2^28 - 1 pass
    // 2^31 after the last one. Every model past the window stays undrawn.
    const s32 widest = 2147483647, eighth = 268435455;
    const struct { const char* name; s32 widths[8]; std::set<int> drawn; } cases[] = {
        {"two of 2^31 - 1", {widest, widest, 10, 4, 4, 4, 4, 4}, {}},
        {"one of 2^31 - 1 last", {20, 30, 10, 4, 4, 4, 4, widest}, {0, 1, 2, 3, 4}},
        {"eight of 2^28 - 1", {eighth, eighth, eighth, eighth, eighth, eighth, eighth, eighth}, {}},
    };
    for (const auto& c : cases)
    {
        for (int i = 0; i < 8; ++i)
            if (c.widths[i] > 1000)
                node->models[i].allocateVolume(c.widths[i], 0, 0, 1);
            else
                setModel(i, c.widths[i], 4);
        node->scrollPosition.set(0, 0, 0);
        EXPECT_EQ(drawnSlots(), c.drawn) << c.name;
    }
}

TEST_F(PolygonDrawing, ModelsStandOnTheGroundAtDepth64)
{
    // Drawn while some of the model is within the window's height of 64,
    // however far its centre (ground + half its height rounded down) or
    // its top stands above it.
    const struct { s32 ground; s32 height; bool drawn; } cases[] = {
        {57, 15, true}, {58, 15, true}, {56, 16, true}, {57, 16, true}, {40, 15, true},
        {30, 80, true}, {63, 200, true}};
    for (const auto& c : cases)
    {
        fillFlatTerrain(node->mapObject, 256, 64, 256, c.ground);
        node->mapObject.buildTree();
        setModel(0, 20, c.height);
        EXPECT_EQ(drawnSlots().count(0), c.drawn ? 1u : 0u)
            << "ground " << c.ground << " height " << c.height;
    }

    for (const auto& depth : {std::make_pair(64.0f, true), std::make_pair(65.0f, false)})
    {
        node->scrollPosition.set(0, 0, depth.first);
        EXPECT_EQ(drawnSlots().count(0), depth.second ? 1u : 0u) << "scroll z " << depth.first;
    }
}

TEST_F(PolygonDrawing, ModelOverASolidColumnStandsAtMinusOne)
{
    fillBox(node->mapObject, 30, 0, 64, 31, 64, 65, 1);
    setModel(0, 20, 1);  // centre -1: below the window
    EXPECT_EQ(drawnSlots().count(0), 0u);
    setModel(0, 20, 2);  // centre 0: on its floor
    EXPECT_EQ(drawnSlots().count(0), 1u);
}

TEST_F(PolygonDrawing, OddSizedModelsAreDrawnOrNamedOnce)
{
    // A single cell first, a model wider than the whole terrain window
    // second (its turning circle clear of the cell puts it at 168), then
    // the 4-wide ones, which it pushes past the 256-wide terrain.
    node->models[0].allocateVolume(1, 1, 1, 1);
    fillBox(node->models[0], 0, 0, 0, 1, 1, 1, 1);
    setModel(1, 256, 4);
    setModel(2, 4, 4);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(drawnSlots(), (std::set<int>{0}));
    node->scrollPosition.set(128, 0, 0);
    EXPECT_EQ(drawnSlots(), (std::set<int>{1}));
    node->render();
    const std::string errors = ::testing::internal::GetCapturedStderr();

    const auto linesWith = [&](const std::string& a, const std::string& b) {
        int count = 0;
        std::istringstream in(errors);
        std::string line;
        while (std::getline(in, line))
            count += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        return count;
    };
    // The wide one is larger than the window: named once, drawn cut.
    EXPECT_EQ(linesWith("data/artilery.vxo (256x4x2)", "larger than the 128x64x128 window"), 1)
        << errors;
    // The six after it stand beyond the terrain, once each.
    for (int slot = 2; slot < 8; ++slot)
        EXPECT_EQ(linesWith(std::string("data/") + kModelFiles[slot] + " stands at x ",
                            ", z 64 in the row, beyond the 256 by 256 terrain"),
                  1)
            << errors;
    EXPECT_EQ(linesWith("data/cavity.vxo", ""), 0) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 7) << errors;
}

TEST_F(PolygonDrawing, ATerrainNotReachingTheRowsDepthIsNamedForEveryModel)
{
    // 256 wide but 48 deep: the row at z 64 stands beyond it.
    fillFlatTerrain(node->mapObject, 256, 64, 48, 10);
    node->mapObject.buildTree();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(drawnSlots(), (std::set<int>{}));
    node->render();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_NE(errors.find(std::string("data/") + kModelFiles[slot] + " stands at x "),
                  std::string::npos)
            << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 8) << errors;
}

TEST_F(PolygonDrawing, EachRenderTurnsTheModelsHalfADegree)
{
    const f32 angle = node->modelAngle;
    node->render();
    node->render();
    EXPECT_EQ(node->modelAngle, angle + 1.0f);
}

TEST_F(PolygonDrawing, WireframeFollowsTheTerrainsFlag)
{
    for (bool wire : {true, false})
    {
        node->mapObject.material.Wireframe = wire;
        node->render();
        for (const VoxelObject& model : node->models)
            EXPECT_EQ(model.material.Wireframe, wire);
        EXPECT_EQ(node->textObject.material.Wireframe, wire);
    }
}

TEST_F(PolygonDrawing, DrawsModelsTerrainAndBackdrop)
{
    null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    node->render();
    null.driver->endScene();
    u32 expected = 6;  // the backdrop
    for (const VoxelObject& model : node->models)
        expected += model.primitiveCount;
    std::vector<VoxelMapObjectNode*> pending = {node->mapObject.root};
    while (!pending.empty())
    {
        VoxelMapObjectNode* n = pending.back();
        pending.pop_back();
        expected += n->primitiveCount;
        for (VoxelMapObjectNode* child : n->children)
            pending.push_back(child);
    }
    EXPECT_GT(expected, 6u + 7 * 10);
    EXPECT_EQ(null.driver->getPrimitiveCountDrawn(0), expected);
}
