#include "SceneHarness.h"

#include "app/EventReceiver.h"

using namespace irr;

namespace {

SEvent keyEvent(EKEY_CODE key, bool pressed)
{
    SEvent event;
    event.EventType = EET_KEY_INPUT_EVENT;
    event.KeyInput.Key = key;
    event.KeyInput.PressedDown = pressed;
    event.KeyInput.Char = 0;
    event.KeyInput.Shift = false;
    event.KeyInput.Control = false;
    return event;
}

class KeyCommands : public SceneHarness
{
protected:
    void SetUp() override
    {
        for (const char* model : {"cavity.vxo", "artilery.vxo", "soldier1.vxo", "tank1.vxo",
                                  "tank2.vxo", "tank3.vxo", "artilery2.vxo", "balista.vxo"})
            dir.writeDataFile(model, makeBlockVolume(3, 3, 3));
        dir.writeDataFile("font.vxo", makeBlockVolume(128, 48, 2));
        dir.writeDataFile("hm1.vxo", makeFlatTerrainVolume(32, 32, 32, 4));
        dir.writeDataFile("hm2.vxo", makeFlatTerrainVolume(48, 32, 32, 4));
        makeNode();
        receiver.node = node;
    }

    bool send(EKEY_CODE key, bool pressed)
    {
        ::testing::internal::CaptureStdout();
        const bool handled = receiver.OnEvent(keyEvent(key, pressed));
        std::fflush(stdout);
        printed = ::testing::internal::GetCapturedStdout();
        return handled;
    }

    MyEventReceiver receiver;
    std::string printed;
};

} // namespace

TEST_F(KeyCommands, ReleasingMLoadsTheNextHeightmap)
{
    ASSERT_EQ(node->mapObject.sizeX, 32);
    EXPECT_FALSE(send(KEY_KEY_M, true));
    EXPECT_FALSE(send(KEY_KEY_M, true));  // key repeat
    EXPECT_EQ(node->mapObject.sizeX, 32);
    EXPECT_EQ(gMapIndex, 2);

    EXPECT_TRUE(send(KEY_KEY_M, false));
    EXPECT_EQ(node->mapObject.sizeX, 48);
    EXPECT_EQ(gMapIndex, 3);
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
