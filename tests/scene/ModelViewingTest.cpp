// The viewer's scene: the model alone on a plain plate that fits it, drawn
// whole while it turns, and written into the ray caster's grid at the turn
// the engine gives its mesh, rounded to a quarter.

#include <gtest/gtest.h>

#include <cmath>

#include "ModelFiles.h"
#include "NullDevice.h"
#include "scene/ModelClipping.h"
#include "scene/VoxSceneNode.h"
#include "voxel/VxoFile.h"
#include "voxel/VolumeStamp.h"

using namespace irr;

namespace {

const video::SColor kGreen(255, 60, 200, 60);
const video::SColor kRed(255, 230, 20, 20);

class ModelViewingTest : public ::testing::Test
{
protected:
    VoxSceneNode* view(const PlainVolume& model)
    {
        node = new VoxSceneNode(null.smgr->getRootSceneNode(), null.smgr, model);
        node->drop();  // the root node holds it
        return node;
    }

    NullDevice null;
    VoxSceneNode* node = nullptr;
};

// The grid cell's colour, or 0 for an empty cell.
u32 gridColour(const VoxelObject& grid, s32 x, s32 y, s32 z)
{
    const u32 value = grid.getVoxel(x, y, z);
    return value == 0 ? 0 : grid.palette[value - 1].color;
}

} // namespace

// Every size from a single cell to the largest: the plate is whole chunks,
// wider and deeper than the model, one layer of one colour under empty
// space high enough for the model, and the model stands on it over its
// middle. Nothing of the demo's scene is there.
TEST_F(ModelViewingTest, TheModelStandsAloneOnAPlateThatFitsIt)
{
    struct Size { s32 x, y, z; };
    for (const Size s : {Size{1, 1, 1}, Size{24, 12, 14}, Size{126, 89, 57}, Size{256, 256, 256},
                         Size{2, 200, 3}})
    {
        SCOPED_TRACE(std::to_string(s.x) + "x" + std::to_string(s.y) + "x" + std::to_string(s.z));
        view(solidBox(s.x, s.y, s.z, kGreen));
        const VoxelMapObject& plate = node->mapObject;
        EXPECT_EQ(plate.sizeX % 16, 0);
        EXPECT_EQ(plate.sizeY % 16, 0);
        EXPECT_EQ(plate.sizeZ % 16, 0);
        EXPECT_GE(plate.sizeX, s.x + 8);
        EXPECT_GE(plate.sizeZ, s.z + 8);
        EXPECT_LT(plate.sizeX, s.x + 8 + 16);
        EXPECT_GT(plate.sizeY, s.y);
        EXPECT_EQ(node->windowHeight, plate.sizeY);
        // One colour on the bottom layer, nothing above it.
        const u32 plateValue = plate.getVoxel(0, 0, 0);
        ASSERT_NE(plateValue, 0u);
        size_t layerCells = 0, above = 0;
        for (s32 y = 0; y < plate.sizeY; ++y)
            for (s32 z = 0; z < plate.sizeZ; ++z)
                for (s32 x = 0; x < plate.sizeX; ++x)
                    (y == 0 ? layerCells : above) += y == 0 ? plate.getVoxel(x, y, z) == plateValue
                                                            : plate.getVoxel(x, y, z) != 0;
        EXPECT_EQ(layerCells, size_t(plate.sizeX) * size_t(plate.sizeZ));
        EXPECT_EQ(above, 0u);

        // The model's box at rest is over the plate and on its top.
        const core::vector3df centre = node->viewedModelCentre();
        const core::vector3df half(0.5f * f32(s.x), 0.5f * f32(s.y), 0.5f * f32(s.z));
        EXPECT_GE(centre.X - half.X, 0.0f);
        EXPECT_LE(centre.X + half.X, f32(plate.sizeX));
        EXPECT_GE(centre.Z - half.Z, 0.0f);
        EXPECT_LE(centre.Z + half.Z, f32(plate.sizeZ));
        EXPECT_NEAR(centre.Y - half.Y, 0.5f, 0.5f);

        const VoxelObject& model = node->models[0];
        EXPECT_EQ(model.sizeX, s.x);
        EXPECT_EQ(model.sizeY, s.y);
        EXPECT_EQ(model.sizeZ, s.z);
        EXPECT_GT(model.primitiveCount, 0u) << "the mesh is built before the first frame";
        for (int slot = 1; slot < 8; ++slot)
            EXPECT_EQ(node->models[slot].sizeX, 0);
        EXPECT_TRUE(node->particleSystem.emitters.empty());
        EXPECT_EQ(node->textObject.primitiveCount, 0u);
    }
}

// A frame draws the whole turning model: the view box holds all it sweeps.
// The turn goes on by half a degree a frame until it is stopped.
TEST_F(ModelViewingTest, FramesTurnTheModelUntilItIsStoppedAndNeverCutIt)
{
    view(solidBox(200, 30, 40, kGreen));
    null.smgr->addCameraSceneNode(nullptr, core::vector3df(0, 300, -300), node->viewedModelCentre());
    auto drawFrame = [&] {
        null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        null.smgr->drawAll();
        null.driver->endScene();
    };
    drawFrame();
    drawFrame();
    EXPECT_EQ(node->modelAngle, 1.0f);
    node->turning = false;
    drawFrame();
    EXPECT_EQ(node->modelAngle, 1.0f);

    const core::aabbox3df sweep =
        turningModelBox(node->models[0], node->viewedModelCentre() + core::vector3df(0, 0.5f, 0));
    const core::aabbox3df& box = node->getBoundingBox();
    EXPECT_LE(box.MinEdge.X, sweep.MinEdge.X);
    EXPECT_LE(box.MinEdge.Y, sweep.MinEdge.Y);
    EXPECT_LE(box.MinEdge.Z, sweep.MinEdge.Z);
    EXPECT_GE(box.MaxEdge.X, sweep.MaxEdge.X);
    EXPECT_GE(box.MaxEdge.Y, sweep.MaxEdge.Y);
    EXPECT_GE(box.MaxEdge.Z, sweep.MaxEdge.Z);
    // The chunks of the plate were drawn: some of the terrain was meshed.
    ASSERT_NE(node->mapObject.root, nullptr);
    EXPECT_TRUE(node->mapObject.root->holdsMesh());
}

// The scene manager culls the node by its box: a camera close to a single
// cell, far from where the box stood before, still has it drawn from the
// first frame on.
TEST_F(ModelViewingTest, TheFirstFrameDrawsASmallModelSeenFromClose)
{
    view(solidBox(1, 1, 1, kGreen));
    const core::vector3df centre = node->viewedModelCentre();
    null.smgr->addCameraSceneNode(nullptr, centre + core::vector3df(0, 1.5f, -2.5f), centre);
    null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    null.smgr->drawAll();
    null.driver->endScene();
    EXPECT_EQ(node->modelAngle, 0.5f) << "the node was culled";
    EXPECT_GT(null.driver->getPrimitiveCountDrawn(), 0u);
}

// One red corner cell of a green model: in the grid it lands where the
// engine's turn of the mesh puts that cell's centre, for each quarter turn
// and for turns that round to one; every cell of the model is there once.
TEST_F(ModelViewingTest, TheGridHoldsTheModelAtItsTurnRoundedToAQuarter)
{
    const s32 sx = 5, sy = 3, sz = 4;
    PlainVolume model = solidBox(sx, sy, sz, kGreen);
    model.palette.push_back(kRed);
    const s32 cornerX = 4, cornerY = 2, cornerZ = 0;
    model.at(cornerX, cornerY, cornerZ) = 2;
    view(model);
    const VoxelObject& grid = *node->raycaster.grid;

    for (const f32 angle : {0.0f, 90.0f, 180.0f, 270.0f, 360.0f, -90.0f, 100.0f, 44.0f, 226.0f, 555.0f})
    {
        SCOPED_TRACE(angle);
        node->turning = false;
        const f32 quarter = 90.0f * std::floor(angle / 90.0f + 0.5f);
        node->modelAngle = angle;
        // The frame's stamp: the plate's window, then the model.
        const VoxelMapObject& plate = node->mapObject;
        clearAndStampVolume(node->raycaster.grid, -s32(node->scrollPosition.X), 0,
                            -s32(node->scrollPosition.Z), plate.sizeX, plate.sizeY, plate.sizeZ,
                            plate.cells, plate.sizeX, plate.sizeY, plate.sizeZ);
        node->stampViewedModel();

        // Where the drawn mesh puts the corner cell's centre, turned by the
        // rounded angle.
        const core::vector3df position = node->viewedModelCentre() + core::vector3df(0, 0.5f, 0);
        core::vector3df corner(f32(cornerX) - 0.5f * sx, f32(cornerY) - 0.5f * sy,
                               f32(cornerZ) - 0.5f * sz);
        core::matrix4 turn;
        turn.setRotationDegrees(core::vector3df(0, quarter, 0));
        turn.transformVect(corner);
        const s32 gx = s32(std::floor(position.X + corner.X + 1e-3f)) - s32(node->scrollPosition.X);
        const s32 gz = s32(std::floor(position.Z + corner.Z + 1e-3f)) - s32(node->scrollPosition.Z);
        // The grid shows the model's colours as the demo shows them.
        const u32 red = vxoShownColor(kRed).color, green = vxoShownColor(kGreen).color;
        EXPECT_EQ(gridColour(grid, gx, 1 + cornerY, gz), red) << gx << ", " << gz;

        size_t redCells = 0, greenCells = 0;
        for (s32 y = 1; y < grid.sizeY; ++y)
            for (s32 z = 0; z < grid.sizeZ; ++z)
                for (s32 x = 0; x < grid.sizeX; ++x)
                {
                    redCells += gridColour(grid, x, y, z) == red;
                    greenCells += gridColour(grid, x, y, z) == green;
                }
        EXPECT_EQ(redCells, 1u);
        EXPECT_EQ(greenCells, size_t(sx * sy * sz - 1));
    }

    // Voxel mode draws no node: the stamp turns the model on.
    node->turning = true;
    node->modelAngle = 0.0f;
    node->stampViewedModel();
    node->stampViewedModel();
    EXPECT_EQ(node->modelAngle, 1.0f);
}

// Showing another model replaces the plate, the mesh and the grid's
// colours, and starts the turn again.
TEST_F(ModelViewingTest, AnotherModelReplacesTheScene)
{
    view(solidBox(100, 20, 100, kGreen));
    node->modelAngle = 77.0f;
    node->showModel(solidBox(3, 3, 3, kRed));
    EXPECT_EQ(node->mapObject.sizeX, 16);
    EXPECT_EQ(node->mapObject.sizeZ, 16);
    EXPECT_EQ(node->models[0].sizeX, 3);
    EXPECT_EQ(node->modelAngle, 0.0f);
    const VoxelObject& grid = *node->raycaster.grid;
    for (s32 i = 0; i < grid.paletteSize; ++i)
        EXPECT_NE(grid.palette[i].color, vxoShownColor(kGreen).color)
            << "the last model's colour is gone";
}

// Lit, the model and the plate are drawn in the colours as stored; flat,
// in the colours as the demo shows its models.
TEST_F(ModelViewingTest, KeepsTheStoredColoursForTheLight)
{
    PlainVolume model = solidBox(3, 2, 3, kGreen);
    model.palette.push_back(kRed);
    view(model);
    const VoxelObject& shown = node->models[0];
    ASSERT_EQ(shown.paletteSize, 2);
    EXPECT_EQ(shown.storedPalette[0], kGreen);
    EXPECT_EQ(shown.storedPalette[1], kRed);
    EXPECT_EQ(shown.palette[1], vxoShownColor(kRed));
    // The plate shares the model's colours (the grid takes them from it).
    const VoxelMapObject& plate = node->mapObject;
    size_t redEntries = 0;
    for (s32 i = 0; i < plate.paletteSize; ++i)
        if (plate.palette[i] == vxoShownColor(kRed))
        {
            ++redEntries;
            EXPECT_EQ(plate.storedPalette[i], kRed);
        }
    EXPECT_EQ(redEntries, 1u);
}

// The whole-scene renderer's scene of the viewer: the one model, whole (a
// model wider than the terrain window too), standing where the polygon
// drawing puts it, turning only while the turn is on.
TEST_F(ModelViewingTest, TheFineSceneHoldsTheWholeModelWhereItStands)
{
    for (const s32 side : {1, 200})
    {
        SCOPED_TRACE(side);
        view(solidBox(side, 3, side, kGreen));
        node->turning = false;
        node->modelAngle = 30.0f;
        const FineScene& scene = node->prepareFineScene();
        EXPECT_EQ(node->modelAngle, 30.0f) << "a stopped turn goes on";
        ASSERT_EQ(scene.modelCount, 1);
        const core::aabbox3df& shown = scene.models[0].shownBox;
        // The fine world puts a cell's corner where the meshes put its centre.
        const core::vector3df centre = node->viewedModelCentre() + core::vector3df(0.5f, 0.5f, 0.5f);
        EXPECT_TRUE(shown.isPointInside(centre));
        EXPECT_GE(shown.MaxEdge.X - shown.MinEdge.X, f32(side) - 1e-3f);
        node->turning = true;
        node->prepareFineScene();
        EXPECT_EQ(node->modelAngle, 30.5f);
    }
}
