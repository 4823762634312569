/*
 * Sends single key events to the receiver and checks what each does to a real scene node and to
 * the loop state. Every test starts from a node already showing the first of two heightmaps.
 * Commands act on release and report the event as handled, while a press goes unhandled and leaves
 * the scene as it was. Toggles are released twice, to show that the second release restores the
 * first state.
 */
#include "KeyEvents.h"
#include "SceneHarness.h"

#include "app/EventReceiver.h"

using namespace irr;

namespace {

class KeyCommands : public SceneHarness
{
protected:
    void SetUp() override
    {
        // The files must be in place before makeNode, which already loads hm1. Their widths
        // differ, 32 and 48, so sizeX alone tells which map is shown.
        writeSmallModelsAndFont();
        dir.writeDataFile("hm1.vxo", makeFlatTerrainVolume(32, 32, 32, 4));
        dir.writeDataFile("hm2.vxo", makeFlatTerrainVolume(48, 32, 32, 4));
        makeNode();
        receiver.node = node;
    }

    bool send(EKEY_CODE key, bool pressed)
    {
        ::testing::internal::CaptureStdout();
        const bool handled = receiver.OnEvent(keyEvent(key, pressed));
        // Pushes buffered output into the capture before it is read and ended.
        std::fflush(stdout);
        printed = ::testing::internal::GetCapturedStdout();
        return handled;
    }

    // Declared before the receiver, which is constructed from it.
    LoopState state;
    MyEventReceiver receiver{state};
    std::string printed;
};

} // namespace

TEST_F(KeyCommands, ReleasingMLoadsTheNextHeightmap)
{
    ASSERT_EQ(node->mapObject.sizeX, 32);
    EXPECT_FALSE(send(KEY_KEY_M, true));
    EXPECT_FALSE(send(KEY_KEY_M, true));  // key repeat
    EXPECT_EQ(node->mapObject.sizeX, 32);
    // The index runs one ahead of the map shown: 2 while hm1 is up, 3 once M has loaded hm2.
    EXPECT_EQ(node->mapIndex, 2);

    EXPECT_TRUE(send(KEY_KEY_M, false));
    EXPECT_EQ(node->mapObject.sizeX, 48);
    EXPECT_EQ(node->mapIndex, 3);
    EXPECT_EQ(printed, "");
}

TEST_F(KeyCommands, ReleasingWTogglesTheTerrainsWireframe)
{
    EXPECT_FALSE(send(KEY_KEY_W, true));
    EXPECT_FALSE(node->mapObject.material.Wireframe);
    EXPECT_TRUE(send(KEY_KEY_W, false));
    EXPECT_TRUE(node->mapObject.material.Wireframe);
    EXPECT_TRUE(send(KEY_KEY_W, false));
    EXPECT_FALSE(node->mapObject.material.Wireframe);
}

TEST_F(KeyCommands, ReleasingRSwitchesTheRenderMode)
{
    EXPECT_TRUE(state.polygonMode);
    EXPECT_FALSE(send(KEY_KEY_R, true));
    EXPECT_TRUE(state.polygonMode);
    EXPECT_TRUE(send(KEY_KEY_R, false));
    EXPECT_FALSE(state.polygonMode);
    EXPECT_TRUE(send(KEY_KEY_R, false));
    EXPECT_TRUE(state.polygonMode);
}

TEST_F(KeyCommands, ReleasingPSwitchesTheRayCastersView)
{
    VoxelRaycaster& raycaster = node->raycaster;
    ASSERT_FALSE(raycaster.diagonalView);
    const s32 straightEyeX = raycaster.eyeX;
    EXPECT_FALSE(send(KEY_KEY_P, true));
    EXPECT_FALSE(raycaster.diagonalView);
    EXPECT_TRUE(send(KEY_KEY_P, false));
    EXPECT_TRUE(raycaster.diagonalView);
    EXPECT_NE(raycaster.eyeX, straightEyeX);  // the rays were set up anew
    EXPECT_TRUE(send(KEY_KEY_P, false));
    EXPECT_FALSE(raycaster.diagonalView);
    EXPECT_EQ(raycaster.eyeX, straightEyeX);
}

TEST_F(KeyCommands, QAndTheArrowsAreOnlyHeld)
{
    // Both events return false; only the held flag follows the key.
    for (EKEY_CODE key : {KEY_KEY_Q, KEY_LEFT, KEY_UP})
    {
        EXPECT_FALSE(send(key, true));
        EXPECT_TRUE(state.keyDown[key]);
        EXPECT_FALSE(send(key, false));
        EXPECT_FALSE(state.keyDown[key]);
    }
}

TEST_F(KeyCommands, MMergesTheNewTerrainsColoursIntoTheGrid)
{
    EXPECT_TRUE(send(KEY_KEY_M, false));
    const VoxelObject& terrain = node->mapObject;
    const VoxelObject& grid = *node->raycaster.grid;
    // With an empty palette the loop below would compare nothing and pass.
    ASSERT_GT(terrain.paletteSize, 0);
    ASSERT_EQ(grid.paletteSize, terrain.paletteSize);
    for (s32 i = 0; i < terrain.paletteSize; ++i)
        EXPECT_EQ(grid.palette[i].color, terrain.palette[i].color) << "entry " << i;
}

TEST_F(KeyCommands, IgnoresKeyCodesOutsideTheTable)
{
    const bool polygonBefore = state.polygonMode;
    // The count is one past the last valid key code, tried in both directions.
    for (bool pressed : {true, false})
        EXPECT_FALSE(receiver.OnEvent(keyEvent(KEY_KEY_CODES_COUNT, pressed)));
    EXPECT_EQ(state.polygonMode, polygonBefore);
}
