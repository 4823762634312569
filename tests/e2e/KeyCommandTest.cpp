// What the keys do to the picture: scrolling with the arrows, and the
// one-shot commands that act on release (M next map, W wireframe, R render
// mode). The models turn all the time, so "unchanged" means: only a few
// per cent of the pixels differ.

#include "DemoFixture.h"

namespace e2e {
namespace {

// Below the HUD and inside the shown terrain window at the start position.
const Region kScene{100, 150, 700, 550};
// A band of the near terrain, where a sideways scroll moves the content
// by about the same number of pixels everywhere.
const Region kNearBand{150, 300, 650, 500};

const double kStill = 0.10;          // at most this share changed: same view
const double kMoved = 0.15;          // at least this share changed: it moved


struct Scroll
{
    const char* name;
    const char* key;
    const char* alsoHeld;   // a second key held together with key, or null
    bool moves;             // at the start position the view can move this way
    int contentDirection;   // sign of the content's sideways shift; 0 = not checked
};

void PrintTo(const Scroll& scroll, std::ostream* out)
{
    *out << scroll.name;
}

class ScrollTest : public DemoTest, public ::testing::WithParamInterface<Scroll>
{
};

TEST_P(ScrollTest, ArrowKeysMoveTheViewUnlessAtTheMapsEdge)
{
    const Scroll& scroll = GetParam();
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture start = waitForFirstFrame("start");
    ASSERT_EQ(countPixels(start, start.whole(), kUnpainted), 0);

    ASSERT_TRUE(x->pressKey(scroll.key));
    if (scroll.alsoHeld)
    {
        ASSERT_TRUE(x->pressKey(scroll.alsoHeld));
    }
    Picture held;
    if (scroll.moves)
        held = waitForPicture("held", [&](const Picture& p) {
            return changedFraction(start, p, kPixelTolerance) > kMoved;
        });
    else
    {
        // Nothing to wait for when nothing should happen: hold for many
        // frames, each of which would have moved the view.
        ASSERT_NO_FATAL_FAILURE(waitForFrames(30, std::string(scroll.key) + " held"));
        held = shoot("held");
    }
    x->releaseKey(scroll.key);
    if (scroll.alsoHeld)
        x->releaseKey(scroll.alsoHeld);
    ASSERT_FALSE(held.empty());

    const double changed = changedFraction(start, held, kPixelTolerance);
    const Shift shift = bestShift(start, held, kNearBand, 200, 0);
    if (scroll.moves)
    {
        EXPECT_GT(changed, kMoved) << "the view did not move";
        if (scroll.contentDirection != 0)
        {
            EXPECT_EQ(shift.dx > 0 ? 1 : shift.dx < 0 ? -1 : 0, scroll.contentDirection)
                << "content shifted by " << shift.dx << " pixels";
        }
    }
    else
    {
        EXPECT_LT(changed, kStill) << "the view moved";
        EXPECT_EQ(shift.dx, 0);
    }
    EXPECT_TRUE(demo->process().running());
}

// The view starts at the map's near left corner: left and down are
// clamped there, right and up move; left and right together cancel.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollTest,
    ::testing::Values(Scroll{"Right", "Right", nullptr, true, -1},
                      Scroll{"Up", "Up", nullptr, true, 0},
                      Scroll{"LeftAtTheEdge", "Left", nullptr, false, 0},
                      Scroll{"DownAtTheEdge", "Down", nullptr, false, 0},
                      Scroll{"LeftAndRight", "Left", "Right", false, 0}),
    [](const ::testing::TestParamInfo<Scroll>& info) { return info.param.name; });

TEST_F(DemoTest, MCyclesThroughFourMapsAndBackToTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture first = waitForFirstFrame("map-1");
    ASSERT_EQ(countPixels(first, first.whole(), kUnpainted), 0);

    // Each release of M shows a terrain unlike the one before.
    Picture previous = first;
    for (int map = 2; map <= 4; ++map)
    {
        ASSERT_TRUE(x->tapKey("m"));
        const Picture shown = waitForPicture("map-" + std::to_string(map), [&](const Picture& p) {
            return changedFraction(previous, p, kPixelTolerance) > 0.3;
        });
        ASSERT_GT(changedFraction(previous, shown, kPixelTolerance), 0.3)
            << "map " << map << " looks like the map before it";
        EXPECT_GT(changedFraction(first, shown, kPixelTolerance), 0.3)
            << "map " << map << " looks like the first";
        previous = shown;
    }

    // The fourth release brings back the first map.
    ASSERT_TRUE(x->tapKey("m"));
    const Picture again = waitForPicture("map-1-again", [&](const Picture& p) {
        return changedFraction(first, p, kPixelTolerance) < kStill;
    });
    EXPECT_LT(changedFraction(first, again, kPixelTolerance), kStill);
    EXPECT_TRUE(demo->process().running());
}

TEST_F(DemoTest, WTogglesWireframe)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture solid = waitForFirstFrame("solid");
    ASSERT_EQ(countPixels(solid, solid.whole(), kUnpainted), 0);
    const double solidBlack = blackFraction(solid, kScene);

    // Wireframe draws only the faces' edges: the background shows through.
    ASSERT_TRUE(x->tapKey("w"));
    const Picture wire = waitForPicture("wireframe", [&](const Picture& p) {
        return blackFraction(p, kScene) > solidBlack + 0.2;
    });
    EXPECT_GT(blackFraction(wire, kScene), solidBlack + 0.2);

    ASSERT_TRUE(x->tapKey("w"));
    const Picture back = waitForPicture("solid-again", [&](const Picture& p) {
        return changedFraction(solid, p, kPixelTolerance) < kStill;
    });
    EXPECT_LT(changedFraction(solid, back, kPixelTolerance), kStill);
    EXPECT_NEAR(blackFraction(back, kScene), solidBlack, 0.05);
}

TEST_F(DemoTest, RReleaseSwitchesToVoxelModeAndBack)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture polygons = waitForFirstFrame("polygons");
    ASSERT_EQ(countPixels(polygons, polygons.whole(), kUnpainted), 0);

    // The switch happens on release: while R is held nothing changes.
    ASSERT_TRUE(x->pressKey("r"));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(30, "R held"));
    const Picture whileHeld = shoot("r-held");
    ASSERT_TRUE(x->releaseKey("r"));
    EXPECT_LT(changedFraction(polygons, whileHeld, kPixelTolerance), kStill);

    const Picture voxels = waitForPicture("voxels", [&](const Picture& p) {
        return changedFraction(polygons, p, kPixelTolerance) > 0.5;
    });
    EXPECT_GT(changedFraction(polygons, voxels, kPixelTolerance), 0.5);
    // The HUD is drawn over the voxel picture too.
    EXPECT_EQ(rowBands(voxels, Region{0, 0, 200, 100}, kWhite).size(), 4u);

    ASSERT_TRUE(x->tapKey("r"));
    const Picture again = waitForPicture("polygons-again", [&](const Picture& p) {
        return changedFraction(polygons, p, kPixelTolerance) < kStill;
    });
    EXPECT_LT(changedFraction(polygons, again, kPixelTolerance), kStill);
}

} // namespace
} // namespace e2e
