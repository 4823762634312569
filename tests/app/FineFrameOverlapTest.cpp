// The fine renderer's trace of a frame runs while the frame before's
// picture is shown: each frame then shows the picture (and the HUD's
// figures) of the frame before, traced from that frame's scene and camera
// exactly as a frame without the overlap traces it. On a null-driver
// device with the engine's timer stopped, the particles paused and the
// scroll position chosen by the test, so that the scene of each frame is
// known.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "KeyEvents.h"
#include "NullDevice.h"
#include "app/DemoLoop.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

// What a frame left: its own trace and the HUD's figures.
struct FrameFigures
{
    s32 tracedRays = 0, tracedSteps = 0;  // the renderer's last trace
    int hudRays = -1, hudSteps = -1;      // what the HUD showed
    std::vector<FineHit> hits;
};

// The scroll positions of the frames, far enough apart that each frame's
// trace takes another number of steps than the one before.
const s32 kScrollX[] = {0, 9, 23, 40, 41, 60};
const int kFrames = int(sizeof kScrollX / sizeof kScrollX[0]);

class FineFrameOverlap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startDemoOn(loop, createNullDevice()));
        timer = loop.device->getTimer();
        timer->stop();
        loop.receiver.particlesPaused = true;
        loop.overlapFineTrace = true;
        // Voxel mode, then the fine renderer; the frame that takes in R
        // still draws the polygon scene.
        ASSERT_TRUE(release(KEY_KEY_R));
        ASSERT_TRUE(release(KEY_KEY_V));
        ASSERT_TRUE(frameAt(0, 0));
        startAngle = loop.node->modelAngle;
    }
    void TearDown() override { stopDemo(loop); }

    bool release(EKEY_CODE key)
    {
        loop.receiver.OnEvent(keyEvent(key, true));
        return loop.receiver.OnEvent(keyEvent(key, false));
    }

    bool frameAt(s32 scrollX, u32 milliseconds)
    {
        loop.node->scrollPosition.set(f32(scrollX), 0, 0);
        timer->setTime(milliseconds);
        return runFrame(loop);
    }

    FrameFigures figuresOfLastFrame() const
    {
        const FineRenderer& renderer = loop.node->fineRenderer;
        FrameFigures figures;
        figures.tracedRays = renderer.rayCount;
        figures.tracedSteps = renderer.stepCount;
        int fps = -1, polygons = -1;
        std::sscanf(loop.text, "FPS:%d\nPolygons:%d\nRays:%d\nTraces:%d", &fps, &polygons,
                    &figures.hudRays, &figures.hudSteps);
        figures.hits.assign(renderer.hits(),
                            renderer.hits() + size_t(renderer.raysWide()) * renderer.raysHigh());
        return figures;
    }

    // The frames of kScrollX from the same models' turn, with or without
    // the overlap.
    std::vector<FrameFigures> runTheFrames(bool overlap)
    {
        loop.overlapFineTrace = overlap;
        loop.node->modelAngle = startAngle;
        std::vector<FrameFigures> frames;
        for (int i = 0; i < kFrames; ++i)
        {
            EXPECT_TRUE(frameAt(kScrollX[i], 100 + u32(i) * 20));
            frames.push_back(figuresOfLastFrame());
        }
        return frames;
    }

    DemoLoop loop;
    ITimer* timer = nullptr;
    f32 startAngle = 0;
};

bool sameHits(const std::vector<FineHit>& a, const std::vector<FineHit>& b)
{
    return a.size() == b.size() && !a.empty() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(FineHit)) == 0;
}

TEST_F(FineFrameOverlap, EachFrameShowsTheFrameBeforesTraceAsTheFrameBeforeTracedItAlone)
{
    // A frame of another mode between the runs: neither finds a picture
    // held from before.
    ASSERT_TRUE(release(KEY_KEY_V));
    ASSERT_TRUE(frameAt(0, 50));
    ASSERT_TRUE(release(KEY_KEY_V));
    const std::vector<FrameFigures> alone = runTheFrames(false);
    ASSERT_TRUE(release(KEY_KEY_V));
    ASSERT_TRUE(frameAt(0, 300));
    ASSERT_TRUE(release(KEY_KEY_V));
    const std::vector<FrameFigures> overlapped = runTheFrames(true);

    for (int i = 0; i < kFrames; ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Without the overlap each frame shows its own trace.
        EXPECT_EQ(alone[i].hudRays, alone[i].tracedRays);
        EXPECT_EQ(alone[i].hudSteps, alone[i].tracedSteps);
        if (i > 0)
        {
            ASSERT_NE(alone[i].tracedSteps, alone[i - 1].tracedSteps)
                << "the scroll positions must give each frame its own trace";
        }
        // The same scene and camera trace the same rays, the same hits.
        EXPECT_EQ(overlapped[i].tracedSteps, alone[i].tracedSteps);
        EXPECT_TRUE(sameHits(overlapped[i].hits, alone[i].hits));
        // The first frame has no picture from before: it shows its own, and
        // the next shows that one again while it traces.
        const int shown = i == 0 ? 0 : i - 1;
        EXPECT_EQ(overlapped[i].hudRays, alone[shown].tracedRays);
        EXPECT_EQ(overlapped[i].hudSteps, alone[shown].tracedSteps);
    }
}

// A held picture is shown only by a frame that would trace one of the same
// rays: a frame of another mode, another picture size or other rays per
// pixel between them traces and shows its own again.
TEST_F(FineFrameOverlap, AChangeOfModeSizeOrRaysShowsTheFramesOwnPicture)
{
    struct Case
    {
        const char* name;
        bool otherModeBetween;
        core::dimension2du pictureSize;
        u32 pixelsPerRay;
    };
    const Case cases[] = {
        {"a frame of the ray caster between", true, {0, 0}, 1},
        {"another picture size", false, {320, 200}, 1},
        {"back to the window's size", false, {0, 0}, 1},
        {"two by two pixels a ray", false, {0, 0}, 2},
    };
    u32 now = 100;
    s32 scroll = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A frame that leaves a picture held.
        ASSERT_TRUE(frameAt(scroll, now += 20));
        if (c.otherModeBetween)
        {
            ASSERT_TRUE(release(KEY_KEY_V));
            ASSERT_TRUE(frameAt(scroll, now += 20));
            ASSERT_TRUE(release(KEY_KEY_V));
        }
        loop.finePictureSize = c.pictureSize;
        loop.pixelsPerRay = c.pixelsPerRay;
        scroll += 17;
        ASSERT_TRUE(frameAt(scroll, now += 20));
        const FrameFigures own = figuresOfLastFrame();
        EXPECT_EQ(own.hudRays, own.tracedRays);
        EXPECT_EQ(own.hudSteps, own.tracedSteps);
        // And the next frame, at the same settings, overlaps again.
        scroll += 17;
        ASSERT_TRUE(frameAt(scroll, now += 20));
        const FrameFigures next = figuresOfLastFrame();
        EXPECT_EQ(next.hudSteps, own.tracedSteps);
        EXPECT_NE(next.tracedSteps, own.tracedSteps);
    }
}

} // namespace
