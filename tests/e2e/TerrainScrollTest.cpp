// Scrolling away and back must leave the terrain whole: after the window
// has gone right, up and down again, the meadow in front of the models
// shows no black where the same view showed ground before.

#include "DemoFixture.h"

namespace e2e {
namespace {

// The near terrain in front of the models with the window at the right edge
// of map 1 and at the front (x 128, z 0): ground everywhere, no backdrop.
const Region kMeadow{150, 260, 650, 500};

// Black pixels the meadow may gain (particles keep carving, which never
// shows black there; a chunk that is not drawn leaves thousands).
const int kBlackAllowance = 200;

} // namespace

TEST_F(DemoTest, ScrollingRightUpAndDownLeavesNoHoleInTheTerrain)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture start = waitForFirstFrame("start");
    ASSERT_EQ(countPixels(start, start.whole(), kUnpainted), 0);

    // 64 cells a second: 3 s of Right reach the map's right edge (128
    // cells on), 3 s of Up its back edge and 4 s of Down the front again.
    ASSERT_TRUE(x->holdKey("Right", Milliseconds(3000)));
    const Picture right = waitForPicture("right", [&](const Picture& p) {
        return changedFraction(start, p, kPixelTolerance) > 0.15;
    });
    const int blackBefore = countPixels(right, kMeadow, kBlack);
    ASSERT_LT(blackBefore, kBlackAllowance) << "the meadow is not all ground before the test";

    ASSERT_TRUE(x->holdKey("Up", Milliseconds(3000)));
    ASSERT_TRUE(x->holdKey("Down", Milliseconds(4000)));
    const Picture after = waitForPicture("right-up-down", [&](const Picture& p) {
        return countPixels(p, kMeadow, kBlack) <= blackBefore + kBlackAllowance;
    });
    EXPECT_LE(countPixels(after, kMeadow, kBlack), blackBefore + kBlackAllowance)
        << "black where the same view showed ground before scrolling up and down";
    // Back at the same place: apart from the turning models and the
    // particles, the picture is the one before.
    EXPECT_LT(changedFraction(crop(right, kMeadow), crop(after, kMeadow), kPixelTolerance), 0.15);
    EXPECT_TRUE(demo->process().running());
}

} // namespace e2e
