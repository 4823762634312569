// The views' 2D panels stand where the driver's screen puts them: in the
// window's corners whatever its size, at the same pixels as ever at 800 by
// 600.

#include <gtest/gtest.h>

#include <string>

#include "RecordingDriver.h"
#include "inspect/ChunkView.h"
#include "inspect/ProfilerOverlay.h"
#include "inspect/RayCostView.h"

using namespace irr;

namespace {

struct ScreenCase
{
    u32 width, height;
};

class ViewPlacement : public ::testing::TestWithParam<ScreenCase>
{
protected:
    void SetUp() override
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.LoggingLevel = ELL_NONE;
        params.WindowSize = core::dimension2du(GetParam().width, GetParam().height);
        device = createDeviceEx(params);
        ASSERT_NE(device, nullptr);
        // The null driver has no render targets: every panel is drawn
        // straight into the window, its backing first.
        ASSERT_FALSE(device->getVideoDriver()->queryFeature(video::EVDF_RENDER_TO_TARGET));
    }
    void TearDown() override
    {
        if (device)
            device->drop();
    }

    // The backing of the panel drawn by draw: the first rectangle drawn.
    template <class Draw>
    core::recti backingOf(Draw draw)
    {
        driver_fixture::RecordingDriver driver(device->getVideoDriver());
        draw(&driver);
        EXPECT_FALSE(driver.rectangles.empty());
        return driver.rectangles.empty() ? core::recti() : driver.rectangles.front();
    }

    IrrlichtDevice* device = nullptr;
};

} // namespace

TEST_P(ViewPlacement, PanelsKeepToTheirCornersOfTheScreen)
{
    const s32 w = s32(GetParam().width), h = s32(GetParam().height);
    ChunkView chunkView;
    EXPECT_EQ(backingOf([&](video::IVideoDriver* d) { chunkView.drawLegend(d, nullptr); }),
              core::recti(w - 226, h - 58, w, h));
    EXPECT_EQ(backingOf([](video::IVideoDriver* d) { drawRayCostLegend(d, nullptr); }),
              core::recti(w - 250, h - 50, w, h));
    ProfilerOverlay profiler;
    EXPECT_EQ(backingOf([&](video::IVideoDriver* d) { profiler.draw(d, nullptr, 0.0); }),
              core::recti(0, h - 202, 372, h));
    EXPECT_EQ(ProfilerOverlay::area(device->getVideoDriver()->getScreenSize()),
              core::recti(0, h - 202, 372, h));
}

// At 800 by 600 the corners above are the panels' places of old: the chunk
// legend from (574, 542), the ray-cost scale from (550, 550), the profiler
// from (0, 398).
INSTANTIATE_TEST_SUITE_P(Screens, ViewPlacement,
                         ::testing::Values(ScreenCase{800, 600}, ScreenCase{1024, 768},
                                           ScreenCase{640, 480}, ScreenCase{1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
