// The views over the demo as a person sees them: the profiler overlay (F1),
// the chunk boxes (F2), the ray-cost picture (F3), the screenshot (F12),
// and the benchmark tour's table.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoFixture.h"

namespace e2e {
namespace {

// The key help in the HUD, over black: no view may touch it.
const Region kHelpText{200, 0, 480, 58};
// Where the profiler overlay draws.
const Region kOverlay{0, 398, 372, 600};
// The overlay's graph of frame times, and its colours (see ProfilerOverlay.cpp).
const Region kGraph{6, 530, 246, 595};
const Rgb kGraphBar = rgb(120, 220, 120);
const Rgb kSlowGraphBar = rgb(255, 160, 60);
const Rgb kLine60 = rgb(230, 230, 80);
// The 3D scene, clear of the HUD and of the legends in the lower right.
const Region kScene{0, 60, 800, 540};

// The chunk view's colours (see ChunkView.cpp).
const Rgb kHeldBox = rgb(60, 140, 255);
const Rgb kCutBox = rgb(255, 90, 40);
// The ray-cost view's grey for rays that are never traced.
const Rgb kUntraced = rgb(48, 48, 48);

int whitePixels(const Picture& picture, Region region)
{
    return countPixels(picture, region, kWhite);
}

// The HUD's text is drawn in pure white over whatever the frame shows
// behind it: the same text is the same set of white pixels.
int hudTextDifference(const Picture& a, const Picture& b, Region region)
{
    region = clip(a, region);
    int differing = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            differing += (a.at(x, y) == kWhite) != (b.at(x, y) == kWhite) ? 1 : 0;
    return differing;
}

// A line pixel of a chunk meshed in the last half second: a colour on the
// way from the flash (255, 255, 90) to the plain box colour, nearer the
// flash.
bool isFlash(Rgb c)
{
    const double d = (double(red(c)) - 60.0) / 195.0;
    if (d < 0.5 || d > 1.0)
        return false;
    return std::abs(double(green(c)) - (140.0 + 115.0 * d)) <= 3.0 &&
           std::abs(double(blue(c)) - (255.0 - 165.0 * d)) <= 3.0;
}

int flashPixels(const Picture& picture, Region region)
{
    region = clip(picture, region);
    int count = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            count += isFlash(picture.at(x, y)) ? 1 : 0;
    return count;
}

TEST_F(DemoTest, F1ShowsTheProfilerOverlayAndLeavesTheHudAlone)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture before = waitForFirstFrame("before");
    ASSERT_LT(whitePixels(before, kOverlay), 50) << "white text in the corner before F1";

    ASSERT_TRUE(x->tapKey("F1"));
    const Picture on = waitForPicture("overlay", [](const Picture& p) {
        return whitePixels(p, kOverlay) > 400;
    });
    EXPECT_GT(whitePixels(on, kOverlay), 400) << "no overlay text";
    // The graph fills with the frames since F1, redrawn twice a second.
    auto graphBars = [](const Picture& p) {
        return countPixels(p, kGraph, kGraphBar) + countPixels(p, kGraph, kSlowGraphBar);
    };
    const Picture graph = waitForPicture("graph", [&](const Picture& p) { return graphBars(p) > 100; });
    EXPECT_GT(graphBars(graph), 100) << "no bars in the frame-time graph";
    EXPECT_GT(countPixels(graph, kGraph, kLine60), 200) << "no 16.7 ms line across the graph";
    // The dimmed backing changes nearly every pixel of the corner.
    EXPECT_GT(changedFraction(crop(before, kOverlay), crop(on, kOverlay), kPixelTolerance), 0.6);
    EXPECT_LT(changedFraction(crop(before, kHelpText), crop(on, kHelpText), 0), 0.001)
        << "the overlay touched the HUD's help";

    ASSERT_TRUE(x->tapKey("F1"));
    const Picture off = waitForPicture("off", [](const Picture& p) {
        return whitePixels(p, kOverlay) < 50;
    });
    EXPECT_LT(whitePixels(off, kOverlay), 50) << "the overlay stayed after the second F1";
    EXPECT_TRUE(demo->process().running());
}

TEST_F(DemoTest, F2DrawsChunkBoxesThatFlashWhenMeshed)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture before = waitForFirstFrame("before");
    ASSERT_LT(countPixels(before, kScene, kHeldBox), 20);

    ASSERT_TRUE(x->tapKey("F2"));
    const Picture boxes = waitForPicture("boxes", [](const Picture& p) {
        return countPixels(p, kScene, kHeldBox) > 1000 && countPixels(p, kScene, kCutBox) > 200;
    });
    EXPECT_GT(countPixels(boxes, kScene, kHeldBox), 1000) << "no chunk boxes";
    EXPECT_GT(countPixels(boxes, kScene, kCutBox), 200) << "no boxes of front-cut chunks";
    EXPECT_GT(whitePixels(before, kHelpText), 500);
    EXPECT_EQ(hudTextDifference(before, boxes, kHelpText), 0)
        << "the chunk view covered the HUD's help";

    // Scrolling brings new chunks into the window: they are meshed and flash.
    ASSERT_TRUE(x->pressKey("Right"));
    const Picture scrolling = waitForPicture("scrolling", [](const Picture& p) {
        return flashPixels(p, kScene) > 150;
    });
    ASSERT_TRUE(x->releaseKey("Right"));
    EXPECT_GT(flashPixels(scrolling, kScene), 150) << "no newly meshed chunk flashed";

    ASSERT_TRUE(x->tapKey("F2"));
    const Picture off = waitForPicture("off", [](const Picture& p) {
        return countPixels(p, kScene, kHeldBox) < 20;
    });
    EXPECT_LT(countPixels(off, kScene, kHeldBox), 20) << "the boxes stayed after the second F2";
}

TEST_F(DemoTest, F3ShowsTheRayCostAndBack)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    waitForFirstFrame("polygons");
    ASSERT_TRUE(x->tapKey("r"));
    const Region voxelScene{0, 60, 800, 600};
    // Below the ray-cast terrain the voxel picture is black.
    const Region belowTerrain{0, 530, 800, 600};
    // The terrain's front face, which no particle reaches.
    const Region voxelFront{0, 380, 800, 500};
    const Picture voxels = waitForPicture("voxels", [&](const Picture& p) {
        return blackFraction(p, belowTerrain) > 0.95;
    });
    ASSERT_GT(blackFraction(voxels, belowTerrain), 0.95) << "voxel mode never showed";
    ASSERT_LT(countPixels(voxels, voxelScene, kUntraced), 100);

    ASSERT_TRUE(x->tapKey("F3"));
    const Picture heat = waitForPicture("heat", [&](const Picture& p) {
        return countPixels(p, voxelScene, kUntraced) > 5000;
    });
    EXPECT_GT(countPixels(heat, voxelScene, kUntraced), 5000) << "no untraced rays in grey";
    EXPECT_GT(changedFraction(crop(voxels, kScene), crop(heat, kScene), kPixelTolerance), 0.5)
        << "the picture did not change into the heat scale";
    EXPECT_EQ(hudTextDifference(voxels, heat, kHelpText), 0) << "the heat covered the HUD";

    // P still turns the view, in the heat picture too.
    ASSERT_TRUE(x->tapKey("p"));
    const Picture turned = waitForPicture("heat-diagonal", [&](const Picture& p) {
        return changedFraction(crop(heat, kScene), crop(p, kScene), kPixelTolerance) > 0.3;
    });
    EXPECT_GT(changedFraction(crop(heat, kScene), crop(turned, kScene), kPixelTolerance), 0.3);
    ASSERT_TRUE(x->tapKey("p"));

    ASSERT_TRUE(x->tapKey("F3"));
    const Picture back = waitForPicture("back", [&](const Picture& p) {
        return countPixels(p, voxelScene, kUntraced) < 100 &&
               changedFraction(crop(voxels, voxelFront), crop(p, voxelFront), kPixelTolerance) < 0.1;
    });
    EXPECT_LT(countPixels(back, voxelScene, kUntraced), 100);
    EXPECT_LT(changedFraction(crop(voxels, voxelFront), crop(back, voxelFront), kPixelTolerance), 0.1)
        << "the normal picture did not come back";
}

// After wireframe frames with the chunk view on, in either order of the two
// keys, R shows the voxel picture and the HUD as R alone does.
struct KeyOrder
{
    const char* name;
    const char* keys[2];
};

void PrintTo(const KeyOrder& order, std::ostream* out)
{
    *out << order.name;
}

class ChunkViewThenVoxelsTest : public DemoTest, public ::testing::WithParamInterface<KeyOrder>
{
};

TEST_P(ChunkViewThenVoxelsTest, VoxelPictureShowsAfterChunkViewAndWireframe)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture polygons = waitForFirstFrame("polygons");
    // The voxel picture: the terrain's front face (no particle reaches it)
    // over black below the terrain, and the HUD's four lines.
    const Region voxelFront{0, 380, 800, 500};
    const Region belowTerrain{0, 530, 800, 600};
    const Region hud{0, 0, 200, 100};
    auto hudShown = [&](const Picture& p) { return rowBands(p, hud, kWhite).size() == 4u; };
    auto voxelPicture = [&](const Picture& p) {
        return blackFraction(p, belowTerrain) > 0.95 && blackFraction(p, voxelFront) < 0.5;
    };

    ASSERT_TRUE(x->tapKey("r"));
    const Picture voxels = waitForPicture("voxels", [&](const Picture& p) {
        return voxelPicture(p) && hudShown(p);
    });
    ASSERT_TRUE(voxelPicture(voxels)) << "voxel mode never showed";
    ASSERT_TRUE(hudShown(voxels));
    ASSERT_TRUE(x->tapKey("r"));
    waitForPicture("polygons-again", [&](const Picture& p) { return !voxelPicture(p); });

    for (const char* key : GetParam().keys)
        ASSERT_TRUE(x->tapKey(key));
    // Wireframe shows the black background between the faces' edges.
    const Picture boxesInWireframe = waitForPicture("boxes-wireframe", [&](const Picture& p) {
        return countPixels(p, kScene, kHeldBox) > 1000 &&
               blackFraction(p, voxelFront) > blackFraction(polygons, voxelFront) + 0.2;
    });
    ASSERT_GT(countPixels(boxesInWireframe, kScene, kHeldBox), 1000) << "no chunk boxes";
    ASSERT_GT(blackFraction(boxesInWireframe, voxelFront), blackFraction(polygons, voxelFront) + 0.2)
        << "no wireframe";

    ASSERT_TRUE(x->tapKey("r"));
    const Picture after = waitForPicture("voxels-after", [&](const Picture& p) {
        return changedFraction(crop(voxels, voxelFront), crop(p, voxelFront), kPixelTolerance) <
                   0.1 &&
               hudShown(p);
    });
    EXPECT_LT(blackFraction(after, voxelFront), 0.5) << "the voxel picture is black";
    EXPECT_GT(blackFraction(after, belowTerrain), 0.95) << "not the voxel picture";
    EXPECT_LT(changedFraction(crop(voxels, voxelFront), crop(after, voxelFront), kPixelTolerance),
              0.1)
        << "the voxel picture differs from the one after R alone";
    EXPECT_TRUE(hudShown(after)) << "the HUD is missing over the voxel picture";
}

INSTANTIATE_TEST_SUITE_P(
    EitherOrder, ChunkViewThenVoxelsTest,
    ::testing::Values(KeyOrder{"ChunkViewFirst", {"F2", "w"}}, KeyOrder{"WireframeFirst", {"w", "F2"}}),
    [](const ::testing::TestParamInfo<KeyOrder>& info) { return std::string(info.param.name); });

TEST_F(DemoTest, F12WritesThePictureTheWindowShows)
{
    const std::string folder = logsFolder() + "/" + testName() + "-shots";
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--screenshots", folder}));
    waitForFirstFrame("first");

    ASSERT_TRUE(x->tapKey("F12"));
    std::string path;
    const bool printed = waitUntil(
        [&] {
            std::istringstream lines(demo->standardOutput());
            for (std::string line; std::getline(lines, line);)
                if (line.rfind(folder + "/tessara-", 0) == 0 && line.size() > 4 &&
                    line.compare(line.size() - 4, 4, ".png") == 0)
                    path = line;
            return !path.empty();
        },
        kPictureTimeout, Milliseconds(50));
    const Picture window = shoot("window");
    ASSERT_TRUE(printed) << "no screenshot path on stdout:\n" << demo->standardOutput();

    const Picture written = loadImage(path);
    ASSERT_FALSE(written.empty()) << path;
    savePng(written, shotsFolder() + "/" + testName() + "-written.png");
    ASSERT_EQ(written.width, window.width);
    ASSERT_EQ(written.height, window.height);
    EXPECT_LT(blackFraction(written, written.whole()), 0.5) << "the screenshot is black";
    // Where the picture stands still the file matches the window.
    EXPECT_LT(meanDifference(crop(written, kHelpText), crop(window, kHelpText)), 1.0);
    EXPECT_LT(meanDifference(crop(written, kQuietCorner), crop(window, kQuietCorner)), 2.0);

    // A second one in the same second gets a name of its own.
    ASSERT_TRUE(x->tapKey("F12"));
    const bool second = waitUntil(
        [&] {
            std::istringstream lines(demo->standardOutput());
            int count = 0;
            for (std::string line; std::getline(lines, line);)
                count += line.rfind(folder + "/tessara-", 0) == 0 ? 1 : 0;
            return count == 2;
        },
        kPictureTimeout, Milliseconds(50));
    EXPECT_TRUE(second) << demo->standardOutput();
}

// "hm1 polygon" and the figures after it.
struct TableRow
{
    std::string name;
    std::vector<double> figures;
};

std::vector<TableRow> benchmarkRows(const std::string& output)
{
    std::vector<TableRow> rows;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("hm", 0) != 0)
            continue;
        std::istringstream fields(line);
        TableRow row;
        std::string map, word;
        fields >> map >> word;
        row.name = map + " " + word;
        if (word == "voxel")
        {
            fields >> word;
            row.name += " " + word;
        }
        for (double figure; fields >> figure;)
            row.figures.push_back(figure);
        rows.push_back(row);
    }
    return rows;
}

TEST_F(DemoTest, BenchmarkPrintsATableOfEveryMapAndMode)
{
    const std::string csv = logsFolder() + "/" + testName() + ".csv";
    std::remove(csv.c_str());
    demo.reset(new TessaraProcess(testName()));
    const std::string display = server->display();
    ASSERT_TRUE(demo->start(&display, programFolder(),
                            {"--benchmark", "--frames", "4", "--csv", csv}));
    ASSERT_TRUE(demo->process().waitForExit(Milliseconds(120000))) << "still running";
    EXPECT_TRUE(demo->process().status().exited);
    EXPECT_EQ(demo->process().status().code, 0) << demo->standardError();

    const std::vector<TableRow> rows = benchmarkRows(demo->standardOutput());
    std::vector<std::string> expected;
    for (int map = 1; map <= 4; ++map)
        for (const char* mode : {"polygon", "voxel straight", "voxel diagonal"})
            expected.push_back("hm" + std::to_string(map) + " " + mode);
    ASSERT_EQ(rows.size(), expected.size()) << demo->standardOutput();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const TableRow& row = rows[i];
        EXPECT_EQ(row.name, expected[i]);
        // fps, p50, p95, p99, worst, then the eight stage medians.
        ASSERT_EQ(row.figures.size(), 13u) << row.name;
        for (size_t f = 0; f < 5; ++f)
            EXPECT_GT(row.figures[f], 0.0) << row.name << " figure " << f;
        for (size_t f = 5; f < row.figures.size(); ++f)
            EXPECT_GE(row.figures[f], 0.0) << row.name << " figure " << f;
        EXPECT_LE(row.figures[1], row.figures[2]) << row.name << ": p50 above p95";
        EXPECT_LE(row.figures[3], row.figures[4]) << row.name << ": p99 above the worst";
        const bool voxel = row.name.find("voxel") != std::string::npos;
        // The scene draws in polygon mode, the trace runs in voxel mode.
        EXPECT_GT(row.figures[voxel ? 10 : 9], 0.0) << row.name;
    }

    std::ifstream in(csv);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    EXPECT_EQ(lines, 1 + 12 * 4) << "a header and every frame of every leg";

    // The floors are measured a round after each leg they stand under:
    // the voxel picture's after each of the eight voxel legs, with the
    // engine's own path in the same rounds; the replay in rounds of its own.
    const std::string& out = demo->standardOutput();
    double floorMs = 0.0, engineMs = 0.0, ratio = 0.0;
    int rounds = 0, frames = 0;
    const size_t floorLine = out.find("benchmark upload floor: ");
    ASSERT_NE(floorLine, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + floorLine,
                          "benchmark upload floor: raw glTexSubImage2D and quad 256x256 %lf ms",
                          &floorMs), 1);
    EXPECT_GT(floorMs, 0.0);
    const size_t pathLine = out.find("benchmark upload path: ");
    ASSERT_NE(pathLine, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + pathLine,
                          "benchmark upload path: floor is the median of %d rounds of %d frames; "
                          "in the same rounds the engine's unlock and 2D image of 256x256 %lf ms",
                          &rounds, &frames, &engineMs), 3)
        << out.substr(pathLine);
    EXPECT_EQ(rounds, 8);
    EXPECT_EQ(frames, 4);
    EXPECT_GT(engineMs, 0.0);
    // Each voxel leg against the round after it.
    EXPECT_NE(out.find("benchmark upload by round: 8 legs with 'voxel', "), std::string::npos)
        << out;
    const size_t replayLine = out.find("benchmark polygon replay rounds: ");
    ASSERT_NE(replayLine, std::string::npos) << out;
    int meshing = -1, live = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + replayLine,
                          "benchmark polygon replay rounds: %d of %d frames each way, frame "
                          "against the buffer-object replay %lf times (rounds %*f to %*f); %d of "
                          "%d live",
                          &rounds, &frames, &ratio, &meshing, &live), 5)
        << out.substr(replayLine);
    EXPECT_EQ(rounds, 4);
    EXPECT_EQ(frames, 1);
    EXPECT_GT(ratio, 0.0);
    EXPECT_EQ(live, 4);
    EXPECT_GE(meshing, 0);
    EXPECT_LE(meshing, live);
}

} // namespace
} // namespace e2e
