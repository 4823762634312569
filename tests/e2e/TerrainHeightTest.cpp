// The demo on terrains of other heights than its own 64 layers: a map 256
// high shows its whole height in both modes, the top of its highest column
// included; a map 16 high is as bright as a shipped one; maps too small to
// keep a chunk are reported and the program runs on.

#include "DemoFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Deadline.h"
#include "VxoWriter.h"

namespace e2e {
namespace {

using irr::s32;
using irr::u8;
using irr::video::SColor;

const Region kBelowHud{0, 150, 800, 560};

// Stored colours: value 1 a grass green, value 2 pure yellow for the top of
// the highest column (the program lightens both).
std::vector<SColor> terrainPalette()
{
    return {SColor(255, 60, 150, 40), SColor(255, 255, 255, 0)};
}

// Gently rolling ground at about half the height, and a column 8 by 8 rising to the very top in the middle of the first window,
// its top four layers yellow.
PlainVolume hillsWithATower(s32 side, s32 height)
{
    PlainVolume volume;
    volume.sizeX = volume.sizeZ = side;
    volume.sizeY = height;
    volume.cells.assign(size_t(side) * side * height, 0);
    volume.palette = terrainPalette();
    for (s32 z = 0; z < side; ++z)
        for (s32 x = 0; x < side; ++x)
        {
            const double wave = 0.5 + 0.08 * std::sin(x * 0.05) * std::cos(z * 0.04);
            const bool tower = x >= 60 && x < 68 && z >= 60 && z < 68;
            // As the vxo tool makes columns from grey levels: the same
            // share of the height, whatever the height.
            const s32 top = tower ? height : 1 + s32(std::lround(wave * (height - 1)));
            for (s32 y = 0; y < top; ++y)
                volume.at(x, y, z) = (tower && y >= height - 4) ? 2 : 1;
        }
    return volume;
}

PlainVolume flatTerrain(s32 sizeX, s32 sizeY, s32 sizeZ)
{
    PlainVolume volume;
    volume.sizeX = sizeX;
    volume.sizeY = sizeY;
    volume.sizeZ = sizeZ;
    volume.cells.assign(size_t(sizeX) * sizeY * sizeZ, 1);
    volume.palette = terrainPalette();
    return volume;
}

// The lightened yellow; the HUD's text is white, grey or red.
bool isTowerTop(Rgb c) { return red(c) > 150 && green(c) > 150 && blue(c) + 60 < red(c); }

// The share of black pixels inside the terrain's outline: from the first
// row of region that the ground fills (its pixels that are not black span
// a quarter of its width with no more than 1 in 100 black between them:
// below a lone column's top and the ragged horizon) down to its bottom,
// each row between its first and its last pixel that is not black, and a
// row that is black all through counted whole. A terrain cut off by the
// window or the grid leaves black rows or gaps there; the black sky above
// the terrain and the black walls beside it stay outside.
double blackInsideTerrain(const Picture& picture, Region region)
{
    region = clip(picture, region);
    long black = 0, all = 0;
    bool begun = false;
    for (int y = region.top; y < region.bottom; ++y)
    {
        int first = -1, last = -1;
        for (int x = region.left; x < region.right; ++x)
            if (picture.at(x, y) != kBlack)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
        {
            if (begun)
            {
                black += region.right - region.left;
                all += region.right - region.left;
            }
            continue;
        }
        int blackInRow = 0;
        for (int x = first; x <= last; ++x)
            blackInRow += picture.at(x, y) == kBlack ? 1 : 0;
        const int span = last - first + 1;
        if (!begun && (span * 4 < region.right - region.left || blackInRow * 100 > span))
            continue;
        begun = true;
        black += blackInRow;
        all += span;
    }
    return all ? double(black) / double(all) : 1.0;
}

// The mean brightness of the pixels that are not black: the terrain and
// what stands on it, without the sky and the walls, whose share of the
// picture depends on how high the camera stands.
double meanBrightness(const Picture& picture, Region region)
{
    region = clip(picture, region);
    double sum = 0;
    long count = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
        {
            const Rgb c = picture.at(x, y);
            if (c == kBlack)
                continue;
            sum += (red(c) + green(c) + blue(c)) / 3.0;
            ++count;
        }
    return count ? sum / double(count) : 0.0;
}

} // namespace

class TerrainHeightTest : public DemoTest
{
protected:
    // A copy of the program's folder whose first heightmap is terrain.
    void startOn(RunFolderCopy& folder, const PlainVolume& terrain)
    {
        ASSERT_TRUE(folder.ready()) << folder.error();
        const std::string path = folder.path() + "/data/hm1.vxo";
        ASSERT_TRUE(writeVxoFile(path.c_str(), terrain)) << path;
        ASSERT_NO_FATAL_FAILURE(startDemo(folder.path()));
    }

    void quit()
    {
        ASSERT_TRUE(x->pressKey("q"));
        const bool ended = demo->process().waitForExit(kExitTimeout);
        x->releaseKey("q");
        ASSERT_TRUE(ended) << "still running after Q";
        EXPECT_TRUE(demo->process().status().exited && demo->process().status().code == 0)
            << describe(demo->process().status());
    }
};

// 256 layers: in polygon mode and in voxel mode (both views) the terrain
// fills its part of the picture without a black band, and the yellow top of
// the column that reaches the top layer shows.
TEST_F(TerrainHeightTest, A256HighMapIsShownWholeInBothModes)
{
    RunFolderCopy folder({});
    ASSERT_NO_FATAL_FAILURE(startOn(folder, hillsWithATower(256, 256)));
    // Below the HUD; the bottom block rows of the ray picture are never
    // written, so voxel mode's region ends above them.
    const Region below[1] = {{0, 150, 800, 590}};
    const Region voxelBelow[1] = {{0, 150, 800, 540}};
    auto wholeTerrain = [](const Picture& p, const Region* regions) {
        return blackInsideTerrain(p, regions[0]) < 0.02;
    };
    auto topShows = [](const Picture& p) { return countPixelsWhere(p, p.whole(), isTowerTop) > 30; };

    const Picture polygons = waitForPicture("polygons", [&](const Picture& p) {
        return topShows(p) && wholeTerrain(p, below);
    });
    EXPECT_GT(countPixelsWhere(polygons, polygons.whole(), isTowerTop), 30);
    EXPECT_LT(blackInsideTerrain(polygons, below[0]), 0.02);

    ASSERT_TRUE(x->tapKey("r"));
    const Picture voxels = waitForPicture("voxels", [&](const Picture& p) {
        return changedFraction(polygons, p, 8) > 0.15 && topShows(p) && wholeTerrain(p, voxelBelow);
    });
    EXPECT_GT(changedFraction(polygons, voxels, 8), 0.15) << "R did not change the picture";
    EXPECT_GT(countPixelsWhere(voxels, voxels.whole(), isTowerTop), 30);
    EXPECT_LT(blackInsideTerrain(voxels, voxelBelow[0]), 0.02);

    ASSERT_TRUE(x->tapKey("p"));
    const Picture diagonal = waitForPicture("voxels-diagonal", [&](const Picture& p) {
        return changedFraction(voxels, p, 8) > 0.15 && topShows(p);
    });
    EXPECT_GT(changedFraction(voxels, diagonal, 8), 0.15) << "P did not change the picture";
    EXPECT_GT(countPixelsWhere(diagonal, diagonal.whole(), isTowerTop), 30);
    ASSERT_NO_FATAL_FAILURE(quit());
}

// 16 layers: the terrain's picture is as bright as the same ground 64
// layers high (the shipped maps' height), in both modes, and not far from
// the shipped first map's. Shading by absolute height left the low map
// about half as bright.
TEST_F(TerrainHeightTest, A16HighMapIsAsBrightAsAShippedOne)
{
    // Mean brightness below the HUD in polygon and in voxel mode.
    struct Brightness
    {
        double polygons = 0, voxels = 0;
    };
    auto measure = [&](const std::string& label, const PlainVolume* terrain, Brightness& got) {
        RunFolderCopy folder({});
        if (terrain)
        {
            ASSERT_NO_FATAL_FAILURE(startOn(folder, *terrain));
        }
        else
        {
            ASSERT_TRUE(folder.ready()) << folder.error();
            ASSERT_NO_FATAL_FAILURE(startDemo(folder.path()));
        }
        const Picture polygons = waitForFirstFrame(label + "-polygons");
        got.polygons = meanBrightness(polygons, kBelowHud);
        ASSERT_TRUE(x->tapKey("r"));
        const Picture voxels = waitForPicture(label + "-voxels", [&](const Picture& p) {
            return changedFraction(polygons, p, 8) > 0.15;
        });
        got.voxels = meanBrightness(voxels, kBelowHud);
        ASSERT_NO_FATAL_FAILURE(quit());
    };
    Brightness shipped, usual, low;
    ASSERT_NO_FATAL_FAILURE(measure("shipped", nullptr, shipped));
    const PlainVolume usualHeight = hillsWithATower(256, 64);
    ASSERT_NO_FATAL_FAILURE(measure("usual", &usualHeight, usual));
    const PlainVolume lowHeight = hillsWithATower(256, 16);
    ASSERT_NO_FATAL_FAILURE(measure("low", &lowHeight, low));

    EXPECT_GT(low.polygons, 0.9 * usual.polygons) << "64 high: " << usual.polygons;
    EXPECT_GT(low.voxels, 0.9 * usual.voxels) << "64 high: " << usual.voxels;
    EXPECT_GT(low.polygons, 0.6 * shipped.polygons) << "shipped: " << shipped.polygons;
    EXPECT_GT(low.voxels, 0.6 * shipped.voxels) << "shipped: " << shipped.voxels;
}

// Terrains that keep no whole chunk (16 by 1 by 16, 1 by 256 by 1) are
// named on standard error in one line and leave an empty window in both
// modes; the program keeps drawing and quits as usual.
TEST_F(TerrainHeightTest, TerrainsTooSmallForAChunkAreReportedAndTheProgramRunsOn)
{
    const s32 sizes[][3] = {{16, 1, 16}, {1, 256, 1}};
    for (const auto& size : sizes)
    {
        const std::string name =
            std::to_string(size[0]) + " by " + std::to_string(size[1]) + " by " + std::to_string(size[2]);
        SCOPED_TRACE(name);
        RunFolderCopy folder({});
        ASSERT_NO_FATAL_FAILURE(startOn(folder, flatTerrain(size[0], size[1], size[2])));
        const Picture first = waitForFirstFrame("first-" + std::to_string(size[1]));
        EXPECT_EQ(countPixels(first, first.whole(), kUnpainted), 0) << "no first frame";
        ASSERT_TRUE(x->tapKey("r"));
        ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "r"));
        ASSERT_TRUE(x->tapKey("p"));
        ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "p"));
        const Picture voxels = shoot("voxels-" + std::to_string(size[1]));
        ASSERT_FALSE(voxels.empty()) << "the window is gone";
        const bool named = waitUntil(
            [&] { return demo->standardError().find(name) != std::string::npos; }, kPictureTimeout);
        EXPECT_TRUE(named) << demo->standardError();
        ASSERT_NO_FATAL_FAILURE(quit());
        // One line for the terrain; the rest name the models, whose spots
        // in the row all lie beyond so small a terrain.
        const std::string errors = demo->standardError();
        int terrainLines = 0, otherLines = 0;
        size_t start = 0;
        for (size_t end; (end = errors.find('\n', start)) != std::string::npos; start = end + 1)
        {
            const std::string line = errors.substr(start, end - start);
            if (line.find("data/hm1.vxo") != std::string::npos && line.find(name) != std::string::npos)
                ++terrainLines;
            else if (line.find("in the row, beyond the") == std::string::npos)
                ++otherLines;
        }
        EXPECT_EQ(terrainLines, 1) << errors;
        EXPECT_EQ(otherLines, 0) << errors;
    }
}

} // namespace e2e
