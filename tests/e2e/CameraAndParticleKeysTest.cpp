// The user's hands on the scene: a drag turns the polygon view and C or a
// double click puts it back, the wheel changes its scale, Space freezes the
// carving, Backspace undoes it. The models turn all the time and particles
// keep carving unless paused, so "the same picture" means: only a few per
// cent of the pixels differ, and none in the terrain far from both.

#include "DemoFixture.h"
#include "UserFileTools.h"

namespace e2e {
namespace {

const double kStill = 0.10;     // at most this share changed: same view

// Below the HUD and inside the shown terrain window at the start position.
const Region kScene{100, 150, 700, 550};
// The whole picture below the HUD.
const Region kBelowHud{0, 60, 800, 600};
// The voxel picture below the HUD, its terrain part and its near face,
// which no particle reaches.
const Region kVoxelScene{0, 70, 800, 500};
const Region kVoxelTerrain{0, 150, 800, 500};
const Region kVoxelFront{0, 380, 800, 500};

class HandsOnTest : public DemoTest
{
protected:
    // The first frame after R is black but for the HUD (the scene node
    // turns visible only after that frame's drawing): wait for the terrain.
    Picture toPolygonMode(const std::string& label, const Picture& voxels)
    {
        EXPECT_TRUE(x->tapKey("r"));
        return waitForPicture(label, [&](const Picture& p) {
            return changedFraction(voxels, p, kPixelTolerance) > 0.5 &&
                   blackFraction(p, kScene) < 0.05;
        });
    }

    bool doubleClick(int px, int py)
    {
        return x->movePointer(window, px, py) && x->clickButton(1) && x->clickButton(1);
    }
};

TEST_F(HandsOnTest, DragTurnsThePolygonViewAndCOrADoubleClickPutsItBack)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    // With the particles paused no hole grows while the view is turned and
    // back, so the whole scene can be compared.
    ASSERT_TRUE(x->tapKey("space"));
    const Picture rest = waitForFirstFrame("rest");
    ASSERT_EQ(countPixels(rest, rest.whole(), kUnpainted), 0);

    // Restored: the quiet corner as it was, the rest within the models'
    // turn.
    const auto restored = [&](const Picture& p) {
        return changeIn(rest, p, kQuietCorner) < 0.02 && changeIn(rest, p, kScene) < kStill;
    };
    const auto turned = [&](const Picture& p) {
        return changeIn(rest, p, kScene) > 0.4 && changeIn(rest, p, kQuietCorner) > 0.3;
    };

    ASSERT_TRUE(x->drag(window, 400, 300, 560, 340));
    const Picture orbited = waitForPicture("orbited", turned);
    EXPECT_GT(changeIn(rest, orbited, kScene), 0.4) << "the drag did not turn the view";
    EXPECT_LT(blackFraction(orbited, kScene), 0.5) << "the turned view lost the terrain";

    ASSERT_TRUE(x->tapKey("c"));
    const Picture afterC = waitForPicture("after-c", restored);
    EXPECT_LT(changeIn(rest, afterC, kQuietCorner), 0.02) << "C did not restore the view";
    EXPECT_LT(changeIn(rest, afterC, kScene), kStill);

    ASSERT_TRUE(x->drag(window, 300, 350, 200, 250));
    const Picture again = waitForPicture("orbited-again", turned);
    ASSERT_GT(changeIn(rest, again, kScene), 0.4) << "the second drag did not turn the view";
    ASSERT_TRUE(doubleClick(400, 300));
    const Picture afterDoubleClick = waitForPicture("after-double-click", restored);
    EXPECT_LT(changeIn(rest, afterDoubleClick, kQuietCorner), 0.02)
        << "the double click did not restore the view";

    // Half way round, looking back over the window from behind its far
    // edge: the terrain, not the black walls that close the window off.
    ASSERT_TRUE(x->drag(window, 100, 300, 550, 300));
    const Picture behind = waitForPicture("from-behind", [&](const Picture& p) {
        return changeIn(rest, p, kScene) > 0.4 && blackFraction(p, kScene) < 0.3;
    });
    EXPECT_GT(changeIn(rest, behind, kScene), 0.4) << "the half-turn drag did not turn the view";
    EXPECT_LT(blackFraction(behind, kScene), 0.3) << "the window is hidden from behind";
    EXPECT_TRUE(demo->process().running());
}

TEST_F(HandsOnTest, VoxelModeKeepsItsViewWhateverTheMouseDoes)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture rest = waitForFirstFrame("rest");
    const Picture voxels = toVoxelMode("voxels", rest);
    ASSERT_LT(blackFraction(voxels, kVoxelTerrain), 0.05);

    ASSERT_TRUE(x->drag(window, 400, 300, 600, 380));
    ASSERT_TRUE(x->clickButton(5));
    ASSERT_TRUE(x->clickButton(5));
    // Nothing to wait for when nothing should happen: many frames pass.
    ASSERT_NO_FATAL_FAILURE(waitForFrames(30, "the drag and the wheel"));
    const Picture dragged = shoot("voxels-dragged");
    EXPECT_LT(changeIn(voxels, dragged, kVoxelFront), 0.005) << "the voxel view moved";
    EXPECT_LT(changeIn(voxels, dragged, kVoxelScene), 0.3);

    // Back in polygon mode the camera is at its usual place.
    const Picture back = toPolygonMode("polygons-again", dragged);
    EXPECT_LT(changeIn(rest, back, kQuietCorner), 0.02) << "the voxel-mode drag moved the camera";
}

TEST_F(HandsOnTest, WheelChangesThePicturesScale)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture rest = waitForFirstFrame("rest");
    const double restBlack = blackFraction(rest, kBelowHud);

    // Farther: the window shrinks, the black around it grows.
    ASSERT_TRUE(x->movePointer(window, 400, 300));
    for (int notch = 0; notch < 5; ++notch)
        ASSERT_TRUE(x->clickButton(5));
    const Picture far = waitForPicture("farther", [&](const Picture& p) {
        return blackFraction(p, kBelowHud) > restBlack + 0.2;
    });
    EXPECT_GT(blackFraction(far, kBelowHud), restBlack + 0.2) << "the wheel did not zoom out";
    EXPECT_GT(distinctColours(far, kScene), 40) << "the terrain is gone";

    ASSERT_TRUE(x->tapKey("c"));
    const Picture back = waitForPicture("back", [&](const Picture& p) {
        return changeIn(rest, p, kQuietCorner) < 0.02;
    });
    EXPECT_NEAR(blackFraction(back, kBelowHud), restBlack, 0.02);

    // Nearer: the terrain fills what was black behind the window's far edge.
    for (int notch = 0; notch < 5; ++notch)
        ASSERT_TRUE(x->clickButton(4));
    const Picture near = waitForPicture("nearer", [&](const Picture& p) {
        return blackFraction(p, kBelowHud) < restBlack * 0.5 && changeIn(rest, p, kScene) > 0.4;
    });
    EXPECT_LT(blackFraction(near, kBelowHud), restBlack * 0.5) << "the wheel did not zoom in";
    EXPECT_GT(changeIn(rest, near, kScene), 0.4);
    EXPECT_TRUE(demo->process().running());
}

TEST_F(HandsOnTest, SpaceFreezesTheCarvingAndSpaceAgainLetsItGoOn)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture rest = waitForFirstFrame("rest");
    const Picture voxels = toVoxelMode("voxels", rest);
    ASSERT_LT(blackFraction(voxels, kVoxelTerrain), 0.05);

    // Running: a picture a second later differs where the holes are blown.
    const Picture before = x->grab(window);
    const Clock::time_point beforeAt = Clock::now();
    const Picture later = waitForPicture("running", [&](const Picture& p) {
        return Clock::now() - beforeAt >= Milliseconds(1000) && !sameIn(before, p, kVoxelScene);
    });
    ASSERT_FALSE(sameIn(before, later, kVoxelScene)) << "no carving to pause";

    // Paused: once the key has arrived, sixty frames without a change, then
    // a hundred and twenty more watched.
    ASSERT_TRUE(x->tapKey("space"));
    const Picture paused = waitForStillness("paused", kVoxelScene, 60);
    const int watchedFrames = 120;
    const int watchedTo = demo->framesPresented() + watchedFrames;
    const Milliseconds timeout = kFrameTimeout + kTimePerFrame * watchedFrames;
    bool changed = false;
    const bool watched = waitUntil(
        [&] {
            changed = changed || !sameIn(paused, x->grab(window), kVoxelScene);
            return changed || demo->framesPresented() >= watchedTo || !demo->process().running();
        },
        timeout, Milliseconds(50));
    EXPECT_FALSE(changed) << "the terrain changed while the particles were paused";
    ASSERT_TRUE(watched && demo->process().running())
        << "no " << watchedFrames << " frames within " << timeout.count() << " ms while paused";
    const Picture stillPaused = shoot("still-paused");
    EXPECT_TRUE(sameIn(paused, stillPaused, kVoxelScene));

    ASSERT_TRUE(x->tapKey("space"));
    const Picture resumed = waitForPicture("resumed", [&](const Picture& p) {
        return !sameIn(paused, p, kVoxelScene);
    });
    EXPECT_FALSE(sameIn(paused, resumed, kVoxelScene)) << "the carving did not go on";
    EXPECT_LT(changeIn(paused, resumed, kVoxelFront), 0.005);
}

TEST_F(HandsOnTest, BackspaceGivesBackTheFreshTerrainAtTheSameScrollPosition)
{
    // The fresh terrain, for certain: a start whose hole shape is empty
    // (an empty cavity model carves nothing), in voxel mode, which shows
    // the terrain only. A paused start cannot promise it: a slow first
    // frame can carry the first particles down before any key arrives.
    Picture fresh;
    {
        UncarvableCopy uncarvable({});
        ASSERT_TRUE(uncarvable.usable()) << uncarvable.error();
        ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--data", uncarvable.path() + "/data"}));
        toVoxelMode("fresh-voxels", waitForFirstFrame("uncarvable"));
        fresh = waitForStillness("fresh", kVoxelScene, 30);
        ASSERT_LT(blackFraction(fresh, kVoxelTerrain), 0.05);
        demo.reset();
        ASSERT_TRUE(x->waitForNoWindow(kTitle, kExitTimeout));
    }

    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture start = waitForFirstFrame("start");
    toVoxelMode("voxels", start);
    const Picture carved = waitForPicture("carved", [&](const Picture& p) {
        return changeIn(fresh, p, kVoxelScene) > 0.015;
    });
    ASSERT_GT(changeIn(fresh, carved, kVoxelScene), 0.015) << "the particles carved too little";

    // Paused, so that nothing is carved while the pictures are looked at,
    // however slow the machine; scrolled away from the start.
    ASSERT_TRUE(x->tapKey("space"));
    ASSERT_TRUE(x->holdKey("Right", Milliseconds(300)));
    const Picture scrolled = waitForStillness("carved-scrolled", kVoxelScene, 30);
    ASSERT_GT(changeIn(fresh, scrolled, kVoxelScene), 0.15) << "the window did not scroll";

    // Backspace fills the holes and keeps the scroll position: the picture
    // is still far from the start's.
    ASSERT_TRUE(x->tapKey("BackSpace"));
    const Picture reloaded = waitForPicture("reloaded-scrolled", [&](const Picture& p) {
        return changeIn(scrolled, p, kVoxelScene) > 0.002;
    });
    EXPECT_GT(changeIn(scrolled, reloaded, kVoxelScene), 0.002) << "Backspace filled no hole";
    EXPECT_GT(changeIn(fresh, reloaded, kVoxelScene), 0.15) << "Backspace moved the window";

    // Back at the start: exactly the fresh terrain.
    ASSERT_TRUE(x->holdKey("Left", Milliseconds(1000)));
    const Picture back = waitForPicture("reloaded", [&](const Picture& p) {
        return sameIn(fresh, p, kVoxelScene);
    });
    EXPECT_TRUE(sameIn(fresh, back, kVoxelScene))
        << changeIn(fresh, back, kVoxelScene) << " of the voxel picture differs";

    // The polygon view as at the start, but for the models' turn and the
    // particles in the air.
    const Picture polygons = toPolygonMode("reloaded-polygons", back);
    EXPECT_LT(changeIn(start, polygons, kScene), kStill);
    EXPECT_LT(changeIn(start, polygons, kQuietCorner), 0.02);

    // The new emitters carve once they run.
    ASSERT_TRUE(x->tapKey("space"));
    toVoxelMode("running-again", polygons);
    const Picture carvedAgain = waitForPicture("carved-again", [&](const Picture& p) {
        return changeIn(fresh, p, kVoxelScene) > 0.005;
    });
    EXPECT_GT(changeIn(fresh, carvedAgain, kVoxelScene), 0.005) << "no emitters after Backspace";
    EXPECT_TRUE(demo->process().running());
}

} // namespace
} // namespace e2e
