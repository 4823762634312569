// The keyboard commands of the Windows program with the Direct3D 9 driver:
// R to the ray caster and back, P between its two views, M to the next
// map, W wireframe (Q is in every driver test). The models turn and the
// particles fly all the time, so "unchanged" means: only a few per cent of
// the pixels differ.

#include "WindowsFixture.h"

namespace e2e {
namespace windows {
namespace {

const unsigned kTolerance = 8;  // channel difference taken as noise
const double kStill = 0.10;     // at most this share changed: the same view
const double kRedrawn = 0.5;    // at least this share changed: another picture

TEST_F(WindowsDemoTest, RSwitchesToTheRayCasterAndPChangesItsView)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture polygons = waitForScene("polygons");
    ASSERT_EQ(sceneProblem(polygons), "");

    ASSERT_TRUE(x->tapKey("r"));
    const Picture straight = waitForPicture("voxels", [&](const Picture& p) {
        return changedFraction(polygons, p, kTolerance) > kRedrawn && sceneProblem(p).empty();
    });
    ASSERT_GT(changedFraction(polygons, straight, kTolerance), kRedrawn);
    EXPECT_EQ(sceneProblem(straight), "") << "the ray caster's picture";

    // The diagonal view looks at the same terrain from another side.
    ASSERT_TRUE(x->tapKey("p"));
    const Picture diagonal = waitForPicture("voxels-diagonal", [&](const Picture& p) {
        return changedFraction(straight, p, kTolerance) > kRedrawn;
    });
    EXPECT_GT(changedFraction(straight, diagonal, kTolerance), kRedrawn);
    EXPECT_EQ(sceneProblem(diagonal), "");

    ASSERT_TRUE(x->tapKey("p"));
    const Picture straightAgain = waitForPicture("voxels-straight-again", [&](const Picture& p) {
        return changedFraction(straight, p, kTolerance) < kStill;
    });
    EXPECT_LT(changedFraction(straight, straightAgain, kTolerance), kStill);

    ASSERT_TRUE(x->tapKey("r"));
    const Picture polygonsAgain = waitForPicture("polygons-again", [&](const Picture& p) {
        return changedFraction(polygons, p, kTolerance) < kStill;
    });
    EXPECT_LT(changedFraction(polygons, polygonsAgain, kTolerance), kStill);
    EXPECT_TRUE(demo->process().running());
}

TEST_F(WindowsDemoTest, MShowsTheNextMapAndWTogglesWireframe)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture first = waitForScene("map-1");
    ASSERT_EQ(sceneProblem(first), "");

    ASSERT_TRUE(x->tapKey("m"));
    const Picture second = waitForPicture("map-2", [&](const Picture& p) {
        return changedFraction(first, p, kTolerance) > 0.3 && sceneProblem(p).empty();
    });
    EXPECT_GT(changedFraction(first, second, kTolerance), 0.3) << "map 2 looks like map 1";
    EXPECT_EQ(sceneProblem(second), "");

    // Wireframe draws only the faces' edges: the black background shows
    // through between them.
    const double solidBlack = blackFraction(second, kScene);
    ASSERT_TRUE(x->tapKey("w"));
    const Picture wire = waitForPicture("wireframe", [&](const Picture& p) {
        return blackFraction(p, kScene) > solidBlack + 0.2;
    });
    EXPECT_GT(blackFraction(wire, kScene), solidBlack + 0.2);

    ASSERT_TRUE(x->tapKey("w"));
    const Picture solid = waitForPicture("solid-again", [&](const Picture& p) {
        return changedFraction(second, p, kTolerance) < kStill;
    });
    EXPECT_LT(changedFraction(second, solid, kTolerance), kStill);
    EXPECT_TRUE(demo->process().running());
}

} // namespace
} // namespace windows
} // namespace e2e
