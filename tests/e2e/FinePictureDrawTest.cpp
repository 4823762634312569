// The whole-scene renderer's picture drawn by bare GL shows what the
// engine's 2D image drawing shows, to the bit: texel for pixel, and
// stretched both ways over the window (the benchmark's large picture in a
// small window, a small picture in a large one). The engine's own drawing
// after it (the HUD) finds the GL as it left it.

#include <gtest/gtest.h>

#include <vector>

#include <irrlicht.h>

#include "GlWindow.h"
#include "app/FinePicture.h"

using namespace irr;

namespace e2e {
namespace {

// A colour for every texel that differs from its neighbours' in each
// channel, so that a texel off by one anywhere shows.
u32 patternAt(u32 x, u32 y)
{
    return 0xFF000000u | (((x * 37u + y * 11u) & 0xFFu) << 16) | (((x * 5u + y * 71u) & 0xFFu) << 8) |
           ((x * 13u ^ y * 29u) & 0xFFu);
}

bool fillWithPattern(FinePicture& picture)
{
    u32* pixels = picture.lock();
    if (!pixels)
        return false;
    for (u32 y = 0; y < picture.size().Height; ++y)
        for (u32 x = 0; x < picture.size().Width; ++x)
            pixels[size_t(y) * picture.pitchInPixels() + x] = patternAt(x, y);
    picture.unlock();
    return true;
}

class FinePictureDraw : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(window.ready()) << window.error(); }
    void TearDown() override { picture.release(window.driver); }

    // One frame: the picture, then a rectangle and a texture as the HUD's
    // font draws them; what the back buffer holds before it is shown.
    std::vector<u32> frame(bool throughEngine)
    {
        video::IVideoDriver* driver = window.driver;
        const core::dimension2du screen = driver->getScreenSize();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        if (throughEngine)
            picture.drawThroughEngine(driver, screen);
        else
            picture.draw(driver, screen);
        driver->draw2DRectangle(video::SColor(255, 200, 40, 10), core::recti(20, 30, 90, 70));
        if (video::ITexture* font = driver->getTexture("data/fontcourier.bmp"))
            driver->draw2DImage(font, core::position2di(100, 40), core::recti(0, 0, 64, 32),
                                nullptr, video::SColor(255, 255, 255, 255), true);
        const std::vector<u32> shown = window.readBack();
        driver->endScene();
        return shown;
    }

    GlWindow window{"FinePictureDraw"};
    FinePicture picture;
};

TEST_F(FinePictureDraw, BareGlShowsTheEnginesPictureAtEverySize)
{
    const core::dimension2du screen = window.driver->getScreenSize();
    ASSERT_EQ(screen, core::dimension2du(800, 600));
    for (const core::dimension2du size :
         {core::dimension2du(800, 600), core::dimension2du(1920, 1080), core::dimension2du(317, 203)})
    {
        SCOPED_TRACE(testing::Message() << size.Width << "x" << size.Height);
        ASSERT_TRUE(picture.fit(window.driver, size));
        ASSERT_TRUE(picture.drawnByItself()) << "the picture is drawn through the engine only";
        ASSERT_TRUE(fillWithPattern(picture));
        const std::vector<u32> engine = frame(true);
        const std::vector<u32> bare = frame(false);
        ASSERT_EQ(engine.size(), size_t(screen.Width) * screen.Height);
        EXPECT_EQ(differingPixels(bare, engine), 0u);
        // Twice in a row: the state the bare drawing leaves is the one it
        // found, for itself too.
        EXPECT_EQ(differingPixels(frame(false), engine), 0u) << "second frame";
        if (size == screen)
        {
            // Texel for pixel: the pattern itself (the window has no alpha).
            size_t wrong = 0;
            for (u32 y = 0; y < screen.Height; ++y)
                for (u32 x = 0; x < screen.Width; ++x)
                {
                    const bool underHud = x < 170 && y < 80;
                    if (!underHud && (bare[size_t(y) * screen.Width + x] & 0xFFFFFFu) !=
                                         (patternAt(x, y) & 0xFFFFFFu))
                        ++wrong;
                }
            EXPECT_EQ(wrong, 0u);
        }
    }
}

TEST_F(FinePictureDraw, AWireframeSceneBeforeLeavesThePictureFilled)
{
    // Polygon mode's wireframe is GL state the engine leaves set for lines;
    // the picture must still cover the window.
    ASSERT_TRUE(picture.fit(window.driver, window.driver->getScreenSize()));
    ASSERT_TRUE(fillWithPattern(picture));
    const std::vector<u32> engine = frame(true);
    video::SMaterial wire;
    wire.Wireframe = true;
    wire.Lighting = false;
    window.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    window.driver->setMaterial(wire);
    window.driver->draw3DLine(core::vector3df(0, 0, 0), core::vector3df(1, 1, 1));
    window.driver->endScene();
    EXPECT_EQ(differingPixels(frame(false), engine), 0u);
}

} // namespace
} // namespace e2e
