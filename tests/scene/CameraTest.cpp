/*
 * Checks how updateCamera turns a scroll position into a camera placement over a flat terrain. The
 * fixture makes the node and a camera; each test then lays a terrain, sets scrollPosition and
 * calls updateCamera. That call works both ways: it may rewrite scrollPosition to keep the window
 * in bounds, and it moves the camera to match. The later tests cover what a repeated call, a
 * sideways or depth change, and an absent tree do.
 */
#include "SceneHarness.h"

using namespace irr;

namespace {

class CameraPlacement : public SceneHarness
{
protected:
    void SetUp() override
    {
        makeNode();
        camera = addCamera();
    }

    void useTerrain(s32 sizeX, s32 sizeZ)
    {
        fillFlatTerrain(node->mapObject, sizeX, 32, sizeZ, 4);
        node->mapObject.buildTree();
    }

    scene::ICameraSceneNode* camera = nullptr;
};

struct ClampCase
{
    s32 sizeX, sizeZ;
    f32 x, z;                // scroll position handed in
    f32 clampedX, clampedZ;  // and after the call
};

void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << c.sizeX << "x" << c.sizeZ << " at " << c.x << "," << c.z;
}

class CameraClamp : public CameraPlacement, public ::testing::WithParamInterface<ClampCase> {};

} // namespace

TEST_P(CameraClamp, KeepsTheWindowOnTheTerrainAndFollowsIt)
{
    const ClampCase& c = GetParam();
    useTerrain(c.sizeX, c.sizeZ);
    node->scrollPosition.set(c.x, 0, c.z);
    node->updateCamera(camera);
    EXPECT_EQ(node->scrollPosition, core::vector3df(c.clampedX, 0, c.clampedZ));
    // The camera is placed from the clamped scroll, centred on the 128-wide window: a scroll of
    // (10, 20) gives position (74, 90, 10) and target (74, 20, 70).
    EXPECT_EQ(camera->getPosition(), core::vector3df(c.clampedX + 64, 90, c.clampedZ - 10));
    EXPECT_EQ(camera->getTarget(), core::vector3df(c.clampedX + 64, 20, c.clampedZ + 50));
}

// The upper limit is the terrain's size less 128, and it wins over the lower limit of 0: 256
// allows up to 128, while 96 forces -32.
INSTANTIATE_TEST_SUITE_P(
    Terrains, CameraClamp,
    ::testing::Values(ClampCase{256, 256, 10, 20, 10, 20},
                      ClampCase{256, 256, -5, -1, 0, 0},
                      ClampCase{256, 256, 129, 300, 128, 128},
                      ClampCase{256, 256, 128, 128, 128, 128},
                      ClampCase{128, 256, 40, 5, 0, 5},      // exactly the window's width
                      ClampCase{96, 256, 0, 5, -32, 5},      // narrower: x ends negative
                      ClampCase{256, 96, 7, 50, 7, -32},     // shallower: z ends negative
                      ClampCase{100, 300, 3, 0, -32, 0}));   // 100 wide is cropped to 96

TEST_F(CameraPlacement, UnchangedPositionTouchesNothing)
{
    useTerrain(256, 256);
    node->scrollPosition.set(16, 0, 16);
    node->updateCamera(camera);
    // Aim the camera elsewhere: an early return leaves that alone.
    camera->setTarget(core::vector3df(1, 2, 3));
    node->updateCamera(camera);
    // A full update would have set the target to (80, 20, 66).
    EXPECT_EQ(camera->getTarget(), core::vector3df(1, 2, 3));
}

TEST_F(CameraPlacement, OnlyADepthChangeDropsTheFrontCutChunks)
{
    useTerrain(256, 256);
    node->scrollPosition.set(16, 0, 40);
    node->updateCamera(camera);
    // Leaves have primitives to count only once drawn, so this must precede the search below.
    node->render();
    std::vector<VoxelMapObjectNode*> pending = {node->mapObject.root}, cutLeaves;
    while (!pending.empty())
    {
        VoxelMapObjectNode* n = pending.back();
        pending.pop_back();
        if (n->children.empty() && n->cutAtFront && n->primitiveCount > 0)
            cutLeaves.push_back(n);
        for (VoxelMapObjectNode* child : n->children)
            pending.push_back(child);
    }
    // With no leaves found, the loops below would pass without checking anything.
    ASSERT_FALSE(cutLeaves.empty());

    node->scrollPosition.X = 17;  // sideways only
    node->updateCamera(camera);
    for (VoxelMapObjectNode* leaf : cutLeaves)
        EXPECT_GT(leaf->primitiveCount, 0u);

    node->scrollPosition.Z = 41;
    node->updateCamera(camera);
    for (VoxelMapObjectNode* leaf : cutLeaves)
        EXPECT_EQ(leaf->primitiveCount, 0u);
}

TEST_F(CameraPlacement, DepthChangeWithoutATreeIsHarmless)
{
    useTerrain(256, 256);
    delete node->mapObject.root;
    // The node still holds this pointer, so it must not be left dangling after the delete.
    node->mapObject.root = nullptr;
    node->scrollPosition.set(0, 0, 30);
    node->updateCamera(camera);
    EXPECT_EQ(camera->getPosition(), core::vector3df(64, 90, 20));
}
