// The demo's features as a person sees them: the ray-cast terrain and its
// two views, the voxel text, the holes the particles blow into the terrain
// in both render modes, and a minute of particles without growing memory.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoFixture.h"

namespace e2e {
namespace {

// Below the HUD, down to the bottom of the ray-cast terrain at the start
// position: the voxel picture fills it.
const Region kVoxelTerrain{0, 150, 800, 500};
// Between the HUD's last line and the near terrain: the two red text lines.
const Region kTextBand{0, 60, 800, 140};
// Where the second emitter (terrain cell 96, 32) lands its particles, in
// the polygon view at the start position: below the models, so only the
// particles and their holes change it.
const Region kNearEmitter{440, 275, 620, 460};
// The voxel picture below the HUD, and its near part: the terrain's front
// face, which no particle reaches.
const Region kVoxelScene{0, 70, 800, 500};
const Region kVoxelFront{0, 380, 800, 500};

// The voxel text is drawn in red and shaded per face: a red channel well
// above the other two.
bool isTextRed(Rgb c)
{
    return red(c) >= 100 && green(c) <= 70 && blue(c) <= 70;
}

int countTextRed(const Picture& picture, Region region)
{
    region = clip(picture, region);
    int count = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            count += isTextRed(picture.at(x, y)) ? 1 : 0;
    return count;
}

// Resident memory of a process in KiB, -1 when it cannot be read.
long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.compare(0, 6, "VmRSS:") == 0)
        {
            std::istringstream fields(line.substr(6));
            long kib = -1;
            fields >> kib;
            return kib;
        }
    }
    return -1;
}

class FeatureTest : public DemoTest
{
protected:
    // Starts the demo and switches to voxel mode; returns the first voxel
    // picture (the terrain fills the window's lower part).
    Picture startInVoxelMode(Picture& polygons)
    {
        startDemo();
        if (HasFatalFailure())
            return Picture();
        polygons = waitForFirstFrame("polygons");
        return toVoxelMode("voxels", polygons);
    }
};

TEST_F(FeatureTest, VoxelModeShowsTheTerrainAndPSwitchesTheView)
{
    Picture polygons;
    const Picture straight = startInVoxelMode(polygons);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(straight.empty());

    // The ray-cast terrain, shaded by distance, height and faces: many
    // colours and next to no black over the lower part of the window.
    EXPECT_LT(blackFraction(straight, kVoxelTerrain), 0.05);
    EXPECT_GT(distinctColours(straight, kVoxelTerrain), 40);

    ASSERT_TRUE(x->tapKey("p"));
    const Picture diagonal = waitForPicture("diagonal", [&](const Picture& p) {
        return changedFraction(straight, p, kPixelTolerance) > 0.3;
    });
    EXPECT_GT(changedFraction(straight, diagonal, kPixelTolerance), 0.3) << "P did not turn the view";
    EXPECT_GT(distinctColours(diagonal, kVoxelTerrain), 40);

    // Back in the straight view only the fresh holes differ.
    ASSERT_TRUE(x->tapKey("p"));
    const Picture again = waitForPicture("straight-again", [&](const Picture& p) {
        return changedFraction(straight, p, kPixelTolerance) < 0.05;
    });
    EXPECT_LT(changedFraction(straight, again, kPixelTolerance), 0.05) << "the second P did not restore the view";

    ASSERT_TRUE(x->tapKey("r"));
    const Picture back = waitForPicture("polygons-again", [&](const Picture& p) {
        return changedFraction(polygons, p, kPixelTolerance) < 0.15;
    });
    EXPECT_LT(changedFraction(polygons, back, kPixelTolerance), 0.15) << "R did not bring the polygon scene back";
    EXPECT_GT(changedFraction(again, back, kPixelTolerance), 0.5);
    EXPECT_TRUE(demo->process().running());
}

TEST_F(FeatureTest, VoxelTextShowsInRedBelowTheHud)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture start = waitForFirstFrame("start");
    ASSERT_EQ(countPixels(start, start.whole(), kUnpainted), 0);

    // Two lines of big letters: thousands of red pixels spread over a wide
    // band, none of them up among the HUD's white lines.
    EXPECT_GT(countTextRed(start, kTextBand), 3000);
    EXPECT_LT(countTextRed(start, Region{0, 0, 800, 55}), 50);
    int left = 800;
    int right = 0;
    for (int y = kTextBand.top; y < kTextBand.bottom; ++y)
        for (int x = 0; x < start.width; ++x)
            if (isTextRed(start.at(x, y)))
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(right - left, 300) << "the red pixels do not form a line of text";

    // Voxel mode draws only the ray-cast terrain: the text is gone there.
    ASSERT_TRUE(x->tapKey("r"));
    const Picture voxels = waitForPicture("voxels", [&](const Picture& p) {
        return changedFraction(start, p, kPixelTolerance) > 0.5;
    });
    EXPECT_LT(countTextRed(voxels, kTextBand), 300);
}

// The text gets a depth buffer of its own: on the second map a mountain
// rises behind it up into the text's band, and the text still shows whole
// in front of it, as over the first map's low hills.
TEST_F(FeatureTest, VoxelTextStaysInFrontOfTheSecondMapsMountain)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture first = waitForFirstFrame("map-1");
    const int textOverHills = countTextRed(first, kTextBand);
    ASSERT_GT(textOverHills, 3000);

    ASSERT_TRUE(x->tapKey("m"));
    const Picture second = waitForPicture("map-2", [&](const Picture& p) {
        return changedFraction(first, p, kPixelTolerance) > 0.3;
    });
    ASSERT_GT(changedFraction(first, second, kPixelTolerance), 0.3) << "the map did not change";
    EXPECT_GT(countTextRed(second, kTextBand), textOverHills * 9 / 10)
        << "the mountain covers the text";
}

TEST_F(FeatureTest, ParticlesCarveTheTerrainNearTheEmittersInBothModes)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture before = waitForFirstFrame("polygons-before");
    ASSERT_EQ(countPixels(before, before.whole(), kUnpainted), 0);

    ASSERT_TRUE(x->tapKey("r"));
    const Picture voxelsBefore = waitForPicture("voxels-before", [&](const Picture& p) {
        return changedFraction(before, p, kPixelTolerance) > 0.5 &&
               blackFraction(p, kVoxelTerrain) < 0.05;
    });
    ASSERT_LT(blackFraction(voxelsBefore, kVoxelTerrain), 0.05);

    // Below the HUD nothing but the holes moves in voxel mode (the
    // particles are not drawn there): wait until enough of it has changed.
    const auto changeIn = [](const Picture& a, const Picture& b, Region region) {
        return changedFraction(crop(a, region), crop(b, region), kPixelTolerance);
    };
    const Picture voxelsAfter = waitForPicture("voxels-after", [&](const Picture& p) {
        return changeIn(voxelsBefore, p, kVoxelScene) > 0.01;
    });
    const double voxelChange = changeIn(voxelsBefore, voxelsAfter, kVoxelScene);
    EXPECT_GT(voxelChange, 0.01) << "no holes in the voxel picture";
    EXPECT_LT(voxelChange, 0.3) << "more than the holes changed";
    EXPECT_LT(changeIn(voxelsBefore, voxelsAfter, kVoxelFront), 0.005)
        << "the voxel picture changed far from the emitters";

    // The first frame after R is black but for the HUD (the scene node turns
    // visible only after that frame's drawing): wait for the terrain.
    ASSERT_TRUE(x->tapKey("r"));
    const Picture after = waitForPicture("polygons-after", [&](const Picture& p) {
        return changedFraction(voxelsAfter, p, kPixelTolerance) > 0.5 &&
               blackFraction(p, kQuietCorner) < 0.05;
    });
    const double nearChange = changeIn(before, after, kNearEmitter);
    const double quietChange = changeIn(before, after, kQuietCorner);
    EXPECT_GT(nearChange, 0.05) << "the terrain around the emitter did not change";
    EXPECT_LT(quietChange, 0.02) << "the terrain away from the emitters changed";
    EXPECT_TRUE(demo->process().running());
}

TEST_F(FeatureTest, AMinuteOfParticlesKeepsMemoryFlat)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture start = waitForFirstFrame("start");
    ASSERT_EQ(countPixels(start, start.whole(), kUnpainted), 0);
    const pid_t pid = demo->process().pid();

    // Warm-up: both modes once, so the texture, the ray table and the start
    // window's meshes exist, and some twenty seconds of holes (1200 frames
    // at the 60 a second a software GL draws here), over which the heap
    // grows to the size that the remeshing of carved chunks keeps reusing
    // (the ten-minute soak shows it flat from then on).
    ASSERT_TRUE(x->tapKey("r"));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(180, "R"));
    ASSERT_TRUE(x->tapKey("r"));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(1020, "R again"));

    // One sample every sixty frames, forty in all, of particles carving the
    // terrain and the touched chunks being meshed again.
    std::vector<long> samples;
    std::string series;
    for (int sample = 0; sample < 40; ++sample)
    {
        const long kib = residentKiB(pid);
        ASSERT_GT(kib, 0) << "the program is gone after sample " << sample;
        samples.push_back(kib);
        series += " " + std::to_string(kib);
        ASSERT_NO_FATAL_FAILURE(waitForFrames(60, "sample " + std::to_string(sample)));
    }
    // The heap may still settle early on (a loaded machine runs the first
    // carvings later), and a remesh may briefly hold more; over the last
    // twenty samples it must not climb. Medians of five samples at each end
    // of that stretch keep a passing peak from counting as growth.
    auto medianOf = [](std::vector<long> five) {
        std::nth_element(five.begin(), five.begin() + 2, five.end());
        return five[2];
    };
    const long early = medianOf(std::vector<long>(samples.begin() + 20, samples.begin() + 25));
    const long late = medianOf(std::vector<long>(samples.end() - 5, samples.end()));
    EXPECT_LT(late - early, 4096) << "memory still grows after twenty samples, KiB:" << series;

    const Picture last = shoot("after-a-minute");
    EXPECT_EQ(countPixels(last, last.whole(), kUnpainted), 0);
    EXPECT_TRUE(demo->process().running());
}

} // namespace
} // namespace e2e
