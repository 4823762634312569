// The HUD's figures read out of the real window, along one run that visits
// the map's corners in both render modes and both ray-caster views. Away
// from the start the shown window holds no emitter, so no hole or particle
// ever enters it: there the figures are exactly those of the same scene
// drawn and traced by the null driver. The same run measures the scroll
// speed from where the Traces figure says the window has got to.

#include <map>

#include "HudFixture.h"
#include "ReferenceScene.h"

namespace e2e {
namespace {

const long kStraightRays = 14070;
const long kDiagonalRays = 12265;

const char* const kHelpLines[] = {
    "Arrows:move",
    "'M':change map",
    "'R':change render mode (polygon/voxels)",  // its trailing blank does not show
    "'P':change perspective (voxel mode)",
    "'W':wireframe (polygon mode)",
};

// Holding a key that must not move anything: long enough for many frames
// even on a slow machine.
const Milliseconds kHoldAtEdge(600);
// Holding an arrow to measure the speed: about 100 of the 128 cells.
const Milliseconds kSpeedHold(1500);


TEST_F(HudTest, FiguresFollowTheViewsTheModesAndTheWindowsPlace)
{
    ReferenceScene reference(programFolder());
    ASSERT_TRUE(reference.ready());
    // A terrain chunk keeps its mesh while it stays in view, and a mesh
    // built at one depth of the window differs from one built at another,
    // so the polygon count depends on the windows drawn before. Every chunk
    // of the far right window is new to the program when it first draws it
    // there after voxel mode took it from the start: so it is here.
    reference.scrollTo(128, 128);
    const long farRightPolygons = reference.polygons();
    const auto traced = [&](int x, int z, bool diagonal) {
        reference.scrollTo(x, z);
        return reference.trace(diagonal).traces;
    };
    // Along the far edge every window position gives its own Traces figure.
    std::map<long, int> farEdgeXByTraces;
    for (int x = 0; x <= 128; ++x)
        farEdgeXByTraces[traced(x, 128, false)] = x;
    ASSERT_EQ(farEdgeXByTraces.size(), 129u) << "the Traces figure cannot tell the positions apart";

    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture first = waitForFirstFrame("start");
    ASSERT_EQ(countPixels(first, first.whole(), kUnpainted), 0);

    // Polygon mode at the start: particles fly in the window, so the
    // polygon count is only known to be positive; no rays.
    expectFigures("polygons-start", Figures{kPositive, 0, 0});
    const std::vector<std::string> help = readHelp(font, shoot("help"));
    ASSERT_EQ(help.size(), 5u);
    for (size_t line = 0; line < help.size(); ++line)
        EXPECT_EQ(help[line], kHelpLines[line]) << "help line " << line;

    // P in polygon mode changes the ray caster's view, shown once R
    // switches to voxel mode: the diagonal view's rays.
    ASSERT_TRUE(x->tapKey("p"));
    expectFigures("polygons-after-p", Figures{kPositive, 0, 0});
    ASSERT_TRUE(x->tapKey("r"));
    expectFigures("voxels-diagonal", Figures{0, kDiagonalRays, kPositive});

    // Up to the far edge, then on against it: the window stays.
    holdUntilFigures("Up", "diagonal-far-left", Figures{0, kDiagonalRays, traced(0, 128, true)});
    ASSERT_TRUE(x->holdKey("Up", kHoldAtEdge));
    expectFigures("diagonal-far-left-held", Figures{0, kDiagonalRays, traced(0, 128, true)});
    ASSERT_TRUE(x->tapKey("p"));
    expectFigures("straight-far-left", Figures{0, kStraightRays, traced(0, 128, false)});

    // The scroll speed: a measured hold of the right arrow, and where the
    // window ended up, once two pictures in a row agree on it.
    ASSERT_TRUE(x->pressKey("Right"));
    const Clock::time_point pressed = Clock::now();
    pause(kSpeedHold);
    ASSERT_TRUE(x->releaseKey("Right"));
    const double heldSeconds = std::chrono::duration<double>(Clock::now() - pressed).count();
    int previousX = -1;
    int reachedX = -1;
    waitForPicture("after-speed-hold", [&](const Picture& p) {
        const StatusFigures s = readStatus(font, p);
        const auto found = farEdgeXByTraces.find(s.traces);
        const int x = s.complete && found != farEdgeXByTraces.end() ? found->second : -1;
        const bool settled = x >= 0 && x == previousX;
        previousX = x;
        reachedX = x;
        return settled;
    });
    ASSERT_GT(reachedX, 0) << "no known window position after holding the right arrow";
    const double cellsPerSecond = reachedX / heldSeconds;
    RecordProperty("cells_per_second", std::to_string(cellsPerSecond));
    EXPECT_NEAR(cellsPerSecond, 64.0, 6.4)
        << reachedX << " cells in " << heldSeconds << " s of the right arrow";

    holdUntilFigures("Right", "straight-far-right", Figures{0, kStraightRays, traced(128, 128, false)});
    ASSERT_TRUE(x->holdKey("Right", kHoldAtEdge));
    expectFigures("straight-far-right-held", Figures{0, kStraightRays, traced(128, 128, false)});

    // Polygon mode at the far right corner: terrain and text only, the same
    // count frame after frame.
    ASSERT_TRUE(x->tapKey("r"));
    const Figures farRight{farRightPolygons, 0, 0};
    expectFigures("polygons-far-right", farRight);
    for (int frame = 0; frame < 3; ++frame)
    {
        const StatusFigures still = readStatus(font, shoot("polygons-far-right-" + std::to_string(frame)));
        EXPECT_TRUE(figuresMatch(still, farRight)) << still.text;
        EXPECT_LT(still.fps, 100000) << still.text;
    }
    ASSERT_TRUE(x->tapKey("r"));
    expectFigures("straight-far-right-again", Figures{0, kStraightRays, traced(128, 128, false)});

    // Down to the near edge: the emitters' holes stay left of this window.
    holdUntilFigures("Down", "straight-near-right", Figures{0, kStraightRays, traced(128, 0, false)});
    ASSERT_TRUE(x->holdKey("Down", kHoldAtEdge));
    expectFigures("straight-near-right-held", Figures{0, kStraightRays, traced(128, 0, false)});
    EXPECT_TRUE(quitWithStatusZero());
}

} // namespace
} // namespace e2e
