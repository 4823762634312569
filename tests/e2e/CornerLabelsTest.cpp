// The labels at the window's top right: "paused" while Space holds the
// particles, and the emission rate for two seconds after [ or ], in both
// render modes. Both are opaque white text; the corner has no white of its
// own in either mode's start view.

#include "DemoFixture.h"

namespace e2e {
namespace {

const Rgb kWhite = rgb(255, 255, 255);

// The top right corner, right of the HUD's help text: the pause on the
// first line, the rate on the second.
const Region kPauseLine{600, 0, 800, 21};
const Region kRateLine{600, 21, 800, 40};
// Enough white pixels for a few letters of the font.
const int kLetters = 20;

int whiteIn(const Picture& p, Region region)
{
    return countPixels(p, region, kWhite);
}

class CornerLabelsTest : public DemoTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The start picture in the mode the parameter chooses (true: polygon).
    Picture startInMode()
    {
        Picture start = waitForFirstFrame("start");
        if (GetParam())
            return start;
        return toVoxelMode("voxels", start);
    }
};

std::string modeName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Polygons" : "Voxels";
}

TEST_P(CornerLabelsTest, SpaceShowsPausedInTheCornerAndSpaceAgainTakesItAway)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture running = startInMode();
    ASSERT_EQ(whiteIn(running, kPauseLine), 0) << "white in the corner before any key";

    ASSERT_TRUE(x->tapKey("space"));
    const Picture paused = waitForPicture("paused", [&](const Picture& p) {
        return whiteIn(p, kPauseLine) >= kLetters;
    });
    EXPECT_GE(whiteIn(paused, kPauseLine), kLetters) << "no label in the corner while paused";
    EXPECT_EQ(whiteIn(paused, kRateLine), 0) << "the pause showed a rate";
    // The label is right-aligned near the window's right edge.
    const Region label = boundsOf(paused, kPauseLine, kWhite);
    EXPECT_GT(label.left, 700);
    EXPECT_GE(label.right, 780);

    ASSERT_TRUE(x->tapKey("space"));
    const Picture resumed = waitForPicture("resumed", [&](const Picture& p) {
        return whiteIn(p, kPauseLine) == 0;
    });
    EXPECT_EQ(whiteIn(resumed, kPauseLine), 0) << "the label stayed after the second Space";
    EXPECT_TRUE(demo->process().running());
}

TEST_P(CornerLabelsTest, ABracketShowsTheRateForAboutTwoSeconds)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture running = startInMode();
    ASSERT_EQ(whiteIn(running, kRateLine), 0) << "a rate label before any key";

    // Polygon mode doubles, voxel mode halves: both keys, one per mode.
    const char* const key = GetParam() ? "bracketright" : "bracketleft";
    const Clock::time_point pressed = Clock::now();
    ASSERT_TRUE(x->tapKey(key));
    const Picture shown = waitForPicture("rate-shown", [&](const Picture& p) {
        return whiteIn(p, kRateLine) >= kLetters;
    });
    ASSERT_GE(whiteIn(shown, kRateLine), kLetters) << "no rate label after " << key;
    EXPECT_EQ(whiteIn(shown, kPauseLine), 0) << "the rate key showed the pause";

    const Picture gone = waitForPicture("rate-gone", [&](const Picture& p) {
        return whiteIn(p, kRateLine) == 0;
    });
    const auto shownFor = std::chrono::duration_cast<Milliseconds>(Clock::now() - pressed);
    EXPECT_EQ(whiteIn(gone, kRateLine), 0) << "the rate label did not go";
    // It stands two seconds from the first frame after the key; the grab
    // that sees it gone comes later still.
    EXPECT_GE(shownFor.count(), 1900) << "the rate label went early";
    EXPECT_TRUE(demo->process().running());
}

INSTANTIATE_TEST_SUITE_P(BothModes, CornerLabelsTest, ::testing::Values(true, false), modeName);

} // namespace
} // namespace e2e
