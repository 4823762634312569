/*
 * Feeds hand-picked timer readings to the frame clock and checks the whole steps it hands out, the
 * fraction it carries over and the time it stores for the next frame. A step lasts 15.625 ms, and
 * the carry counts in steps, not milliseconds. The state lives in the clock passed to each call,
 * so consecutive calls in a test build on each other. The last two tests pin the exact text the
 * HUD draws.
 */
#include <gtest/gtest.h>

#include "app/FrameClock.h"
#include "app/Hud.h"

#include <cstring>

TEST(FrameClock, SteadyFifteenMillisecondsCarriesTheFraction)
{
    FrameClock clock;
    clock.previousTime = 1000;
    // 15 ms is 0.96 of a step. The first frame only fills the carry; the second reaches 0.96 +
    // 0.96 = 1.92, gives one step and keeps 0.92.
    const struct { irr::s32 steps; float carry; } expected[] = {
        {0, 0.96f}, {1, 0.92f}, {1, 0.88f}, {1, 0.84f}};
    irr::u32 now = 1000;
    for (const auto& frame : expected)
    {
        now += 15;
        const FrameStep step = tickFrameClock(clock, now, now);
        EXPECT_EQ(step.elapsedMs, 15.0f);
        EXPECT_EQ(step.steps, frame.steps);
        EXPECT_NEAR(clock.carry, frame.carry, 1e-5f);
    }
}

TEST(FrameClock, ZeroElapsedLeavesTheCarry)
{
    FrameClock clock;
    clock.previousTime = 500;
    clock.carry = 0.5f;
    const FrameStep step = tickFrameClock(clock, 500, 500);
    EXPECT_EQ(step.steps, 0);
    EXPECT_EQ(clock.carry, 0.5f);
}

TEST(FrameClock, ExactlyOneStepIsHeldBack)
{
    // 15.625 ms is exactly one step; a carry of exactly 1.0 yields nothing.
    FrameClock clock;
    clock.carry = 0.0f;
    FrameStep step = tickFrameClock(clock, 0, 0);
    EXPECT_EQ(step.steps, 0);
    clock.carry = 1.0f;
    step = tickFrameClock(clock, 0, 0);
    EXPECT_EQ(step.steps, 0);
    EXPECT_EQ(clock.carry, 1.0f);
}

TEST(FrameClock, FirstFrameSeesTheWholeTimerAndTheSecondReadStartsTheNext)
{
    FrameClock clock;
    FrameStep step = tickFrameClock(clock, 1000, 1003);
    EXPECT_EQ(step.elapsedMs, 1000.0f);
    // 1000 / 15.625 is exactly 64, and a step is taken only while more than one remains.
    EXPECT_EQ(step.steps, 63);  // the 64th step stays in the carry as exactly 1.0
    EXPECT_EQ(clock.carry, 1.0f);
    step = tickFrameClock(clock, 1013, 1013);
    // Counted from the second reading, 1003, not from 1000.
    EXPECT_EQ(step.elapsedMs, 10.0f);
}

TEST(FrameClock, TimerWrapAroundGivesTheSmallDifference)
{
    FrameClock clock;
    clock.previousTime = 0xFFFFFFF0u;
    // Unsigned subtraction wraps: 0x10 - 0xFFFFFFF0 is 0x20, so 32 ms.
    const FrameStep step = tickFrameClock(clock, 0x10u, 0x10u);
    EXPECT_EQ(step.elapsedMs, 32.0f);
}

TEST(Hud, StatusTextHasFourLines)
{
    char buffer[128];
    formatStatusText(buffer, sizeof buffer, 60, 1234, 14070, 99);
    EXPECT_STREQ(buffer, "FPS:60\nPolygons:1234\nRays:14070\nTraces:99");
}

TEST(Hud, HelpTextIsTheFiveKeyLines)
{
    // The trailing space after "(polygon/voxels)" is part of the text drawn.
    EXPECT_STREQ(kHelpText,
                 "Arrows:move\n"
                 "'M':change map\n"
                 "'R':change render mode (polygon/voxels) \n"
                 "'P':change perspective (voxel mode)\n"
                 "'W':wireframe (polygon mode)");
}
