// With the fine renderer's trace overlapped with the showing of the frame
// before, each frame shows on screen, to the bit, the picture a frame
// without the overlap showed for the same scene and camera: the one of the
// frame before. Judged by what F12 saves, which is what the window shows.
// The program's frame runs in this process on a real OpenGL window, the
// engine's timer stopped, the particles paused and no HUD, so that the
// scroll position chosen for each frame makes its scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "GlWindow.h"
#include "app/DemoLoop.h"
#include "scene/VoxSceneNode.h"
#include "TestFolder.h"

using namespace irr;

namespace e2e {
namespace {

const s32 kScrollX[] = {0, 11, 30, 52};
const int kFrames = int(sizeof kScrollX / sizeof kScrollX[0]);

SEvent keyRelease(EKEY_CODE key)
{
    SEvent event;
    event.EventType = EET_KEY_INPUT_EVENT;
    event.KeyInput.Char = 0;
    event.KeyInput.Key = key;
    event.KeyInput.PressedDown = false;
    event.KeyInput.Shift = false;
    event.KeyInput.Control = false;
    return event;
}

class FineOverlapPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.ready()) << window.error();
        // The loop drops the device it is given; the window drops its own.
        window.device->grab();
        ASSERT_TRUE(startDemoOn(loop, window.device));
        loop.device->getTimer()->stop();
        loop.receiver.particlesPaused = true;
        loop.font = nullptr;
        press(KEY_KEY_R);
        press(KEY_KEY_V);
        ASSERT_TRUE(frameAt(0, 0));
        startAngle = loop.node->modelAngle;
    }
    void TearDown() override { stopDemo(loop); }

    void press(EKEY_CODE key) { loop.receiver.OnEvent(keyRelease(key)); }

    bool frameAt(s32 scrollX, u32 milliseconds)
    {
        loop.node->scrollPosition.set(f32(scrollX), 0, 0);
        loop.device->getTimer()->setTime(milliseconds);
        return runFrame(loop);
    }

    // One frame with F12 pressed: the pixels of the picture it saved,
    // empty when it saved none.
    std::vector<u32> shotOfFrame(s32 scrollX, u32 milliseconds, const std::string& name)
    {
        const std::string folder = testFile(name);
        std::filesystem::create_directories(folder);
        loop.inspector.screenshotFolder = folder;
        loop.inspector.requestScreenshot();
        std::vector<u32> pixels;
        if (!frameAt(scrollX, milliseconds))
            return pixels;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            video::IImage* image = loop.driver->createImageFromFile(entry.path().c_str());
            if (!image)
                continue;
            const core::dimension2du size = image->getDimension();
            for (u32 y = 0; y < size.Height; ++y)
                for (u32 x = 0; x < size.Width; ++x)
                    pixels.push_back(image->getPixel(x, y).color);
            image->drop();
        }
        return pixels;
    }

    // The frames of kScrollX from the same turn of the models, after a
    // frame of the ray caster (no picture held from before).
    std::vector<std::vector<u32>> runTheFrames(bool overlap, const std::string& name, u32& now)
    {
        press(KEY_KEY_V);
        EXPECT_TRUE(frameAt(0, now += 20));
        press(KEY_KEY_V);
        loop.overlapFineTrace = overlap;
        loop.node->modelAngle = startAngle;
        std::vector<std::vector<u32>> shots;
        for (int i = 0; i < kFrames; ++i)
            shots.push_back(
                shotOfFrame(kScrollX[i], now += 20, name + "-" + std::to_string(i)));
        return shots;
    }

    GlWindow window{"FineOverlapPicture"};
    DemoLoop loop;
    f32 startAngle = 0;
};

TEST_F(FineOverlapPicture, EachFrameShowsTheFrameBeforesPictureToTheBit)
{
    u32 now = 100;
    const std::vector<std::vector<u32>> alone = runTheFrames(false, "alone", now);
    const std::vector<std::vector<u32>> overlapped = runTheFrames(true, "overlapped", now);
    const size_t pixels = size_t(800) * 600;
    for (int i = 0; i < kFrames; ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_EQ(alone[i].size(), pixels) << "F12 saved no picture of the window";
        ASSERT_EQ(overlapped[i].size(), pixels);
        if (i > 0)
        {
            ASSERT_GT(differingPixels(alone[i], alone[i - 1]), 1000u)
                << "the scroll positions must give each frame its own picture";
        }
        // The first frame finds no picture from before and shows its own;
        // every later one the frame before's.
        const int shown = i == 0 ? 0 : i - 1;
        EXPECT_EQ(differingPixels(overlapped[i], alone[shown]), 0u);
    }
}

} // namespace
} // namespace e2e
