// The window at other sizes than the usual one: opened at --size, at the
// whole screen, or resized while the demo runs. The picture, polygon or
// voxel, fills whatever the window is, and the views stay in their corners.
// The fixture's screen is 1024 by 768.

#include <sstream>
#include <string>
#include <vector>

#include "DemoFixture.h"

namespace e2e {
namespace {

// The HUD's four white lines at the top left.
bool hudShown(const Picture& p)
{
    return rowBands(p, Region{0, 0, 200, 100}, kWhite).size() == 4u;
}

// The polygon picture fills the window: the terrain reaches its right edge
// and its bottom edge. A viewport left at an earlier size leaves both strips
// plain black (carved holes and the sky make some black anyway).
Region rightStrip(const Picture& p) { return Region{p.width - 24, p.height / 3, p.width, p.height}; }
Region bottomStrip(const Picture& p) { return Region{0, p.height - 40, p.width, p.height - 16}; }

bool polygonsFill(const Picture& p)
{
    return countPixels(p, p.whole(), kUnpainted) == 0 && blackFraction(p, rightStrip(p)) < 0.7 &&
           blackFraction(p, bottomStrip(p)) < 0.5 && hudShown(p);
}

// The voxel picture is the 256 by 256 texture stretched over the window:
// the terrain from the top of the window down to about 0.86 of its height,
// as far as its right edge, and black below the terrain along the bottom.
Region voxelTerrain(const Picture& p) { return Region{0, p.height * 15 / 100, p.width, p.height * 83 / 100}; }
Region voxelRightEnd(const Picture& p)
{
    return Region{p.width - 24, p.height * 15 / 100, p.width, p.height * 83 / 100};
}
Region belowTerrain(const Picture& p) { return Region{0, p.height * 89 / 100, p.width, p.height}; }

bool voxelsFill(const Picture& p)
{
    return countPixels(p, p.whole(), kUnpainted) == 0 && blackFraction(p, voxelTerrain(p)) < 0.5 &&
           blackFraction(p, voxelRightEnd(p)) < 0.5 && blackFraction(p, belowTerrain(p)) > 0.95 &&
           hudShown(p);
}

// The screenshot paths the program has printed so far, in order.
std::vector<std::string> screenshotPaths(TessaraProcess& demo, const std::string& folder)
{
    std::vector<std::string> paths;
    std::istringstream lines(demo.standardOutput());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(folder + "/tessara-", 0) == 0)
            paths.push_back(line);
    return paths;
}

// A fresh folder for a test's screenshots.
std::string screenshotFolder(const std::string& test)
{
    const std::string folder = logsFolder() + "/" + test + "-shots";
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    return folder;
}

bool windowIs(XSession& x, WindowId window, int width, int height)
{
    int w = 0, h = 0;
    return x.windowSize(window, w, h) && w == width && h == height;
}

TEST_F(DemoTest, SizeOptionOpensThatWindowAndEveryPictureFillsIt)
{
    const std::string folder = screenshotFolder(testName());
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--size", "1024x768", "--screenshots", folder}));
    ASSERT_TRUE(windowIs(*x, window, 1024, 768));
    const Picture polygons = waitForPicture("polygons", polygonsFill);
    ASSERT_TRUE(polygonsFill(polygons)) << "the polygon picture does not fill the window";

    ASSERT_TRUE(x->tapKey("F12"));
    ASSERT_TRUE(waitUntil([&] { return screenshotPaths(*demo, folder).size() == 1; }, kPictureTimeout))
        << "no screenshot path on stdout:\n" << demo->standardOutput();
    const std::string path = screenshotPaths(*demo, folder)[0];
    const Picture written = loadImage(path);
    ASSERT_FALSE(written.empty()) << path;
    EXPECT_EQ(written.width, 1024);
    EXPECT_EQ(written.height, 768);
    EXPECT_TRUE(polygonsFill(written)) << "the screenshot is not the whole window";

    ASSERT_TRUE(x->tapKey("r"));
    const Picture voxels = waitForPicture("voxels", voxelsFill);
    EXPECT_TRUE(voxelsFill(voxels)) << "the voxel picture does not fill the window";

    // The views' corners are the window's: the F3 legend's text at the
    // lower right, the F1 overlay's at the lower left.
    const Region lowerRight{1024 - 260, 768 - 50, 1024, 768};
    const Region lowerLeft{0, 768 - 202, 372, 768};
    ASSERT_TRUE(x->tapKey("F3"));
    const Picture legend = waitForPicture("ray-cost", [&](const Picture& p) {
        return countPixels(p, lowerRight, kWhite) > 100;
    });
    EXPECT_GT(countPixels(legend, lowerRight, kWhite), 100) << "no F3 legend at the lower right";
    ASSERT_TRUE(x->tapKey("F1"));
    const Picture overlay = waitForPicture("overlay", [&](const Picture& p) {
        return countPixels(p, lowerLeft, kWhite) > 200;
    });
    EXPECT_GT(countPixels(overlay, lowerLeft, kWhite), 200) << "no F1 overlay at the lower left";
}

TEST_F(DemoTest, ResizedWindowKeepsThePictureFillingIt)
{
    const std::string folder = screenshotFolder(testName());
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--screenshots", folder}));
    ASSERT_TRUE(windowIs(*x, window, 800, 600));
    waitForFirstFrame("first");

    // Wider than the first shape, then narrower: the aspect ratio changes
    // both ways.
    const int sizes[][2] = {{1000, 560}, {520, 700}};
    for (const auto& size : sizes)
    {
        const std::string label = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        x->paintBackground(kUnpainted);
        ASSERT_TRUE(x->resizeWindow(window, size[0], size[1]));
        ASSERT_TRUE(waitUntil([&] { return windowIs(*x, window, size[0], size[1]); }, kWindowTimeout));
        const Picture polygons = waitForPicture("polygons-" + label, polygonsFill);
        EXPECT_TRUE(polygonsFill(polygons)) << label << ": the polygon picture does not fill the window";
        // F12 writes the window as it is now.
        const size_t shotsBefore = screenshotPaths(*demo, folder).size();
        ASSERT_TRUE(x->tapKey("F12"));
        ASSERT_TRUE(waitUntil([&] { return screenshotPaths(*demo, folder).size() > shotsBefore; },
                              kPictureTimeout))
            << label << ": no screenshot path on stdout:\n" << demo->standardOutput();
        const Picture written = loadImage(screenshotPaths(*demo, folder).back());
        EXPECT_EQ(written.width, size[0]) << label;
        EXPECT_EQ(written.height, size[1]) << label;
        EXPECT_TRUE(polygonsFill(written)) << label << ": the screenshot is not the whole window";
        ASSERT_TRUE(x->tapKey("r"));
        const Picture voxels = waitForPicture("voxels-" + label, voxelsFill);
        EXPECT_TRUE(voxelsFill(voxels)) << label << ": the voxel picture does not fill the window";
        ASSERT_TRUE(x->tapKey("r"));
        waitForPicture("back-" + label, polygonsFill);
    }
}

// Without a window manager nothing holds the window to the smallest size
// --size takes: the demo draws on at any size, down to one pixel, with
// every view on, and fills the window again once it is large.
TEST_F(DemoTest, TinyWindowsDrawOnWithEveryView)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    waitForFirstFrame("first");
    ASSERT_TRUE(x->tapKey("F1"));
    ASSERT_TRUE(x->tapKey("F2"));
    const int sizes[][2] = {{1, 1}, {37, 5}, {5, 300}, {320, 240}};
    for (const auto& size : sizes)
    {
        const std::string label = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        ASSERT_TRUE(x->resizeWindow(window, size[0], size[1]));
        ASSERT_TRUE(waitUntil([&] { return windowIs(*x, window, size[0], size[1]); }, kWindowTimeout));
        ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "polygons at " + label));
        ASSERT_TRUE(x->tapKey("r"));
        ASSERT_TRUE(x->tapKey("F3"));
        ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "voxels at " + label));
        ASSERT_TRUE(x->tapKey("F3"));
        ASSERT_TRUE(x->tapKey("r"));
        ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "polygons again at " + label));
        shoot(label);
    }
    ASSERT_TRUE(x->tapKey("F1"));
    ASSERT_TRUE(x->tapKey("F2"));
    x->paintBackground(kUnpainted);
    ASSERT_TRUE(x->resizeWindow(window, 900, 640));
    const Picture large = waitForPicture("large-again", polygonsFill);
    EXPECT_TRUE(polygonsFill(large)) << "the picture does not fill the window again";
    EXPECT_TRUE(demo->process().running());
}

TEST_F(DemoTest, FullscreenTakesTheScreensSize)
{
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--fullscreen"}));
    ASSERT_TRUE(windowIs(*x, window, 1024, 768));
    const Picture polygons = waitForPicture("polygons", polygonsFill);
    EXPECT_TRUE(polygonsFill(polygons)) << "the polygon picture does not fill the screen";
    // The keys still reach it.
    ASSERT_TRUE(x->tapKey("r"));
    const Picture voxels = waitForPicture("voxels", voxelsFill);
    EXPECT_TRUE(voxelsFill(voxels)) << "the voxel picture does not fill the screen";
}

TEST_F(DemoTest, SizeLargerThanTheScreenIsRefused)
{
    demo.reset(new TessaraProcess(testName()));
    const std::string display = server->display();
    ASSERT_TRUE(demo->start(&display, programFolder(), {"--size", "1280x800"}));
    ASSERT_TRUE(demo->process().waitForExit(kExitTimeout));
    const auto status = demo->process().status();
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_EQ(demo->standardError(), "tessara: --size 1280x800 is larger than the screen (1024x768)\n");
}

// Wrong usage of the window's options ends at once with status 2, the
// reason and the usage, before any display is needed.
TEST(WindowOptions, WrongUsageEndsWithStatusTwoAndTheUsage)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{"--size", "319x240"}, "--size needs WxH, whole numbers from 320x240 up, not \"319x240\""},
        {{"--size", "800x"}, "--size needs WxH, whole numbers from 320x240 up, not \"800x\""},
        {{"--size", "x600"}, "--size needs WxH, whole numbers from 320x240 up, not \"x600\""},
        {{"--size"}, "--size needs a size WxH"},
        {{"--size", "800x600", "--size", "800x600"}, "--size is given twice"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        std::string error;
        ASSERT_NO_FATAL_FAILURE(expectUsageRefusal(c.args, c.reason, error));
        EXPECT_NE(error.find("--size WxH"), std::string::npos) << error;
        EXPECT_NE(error.find("--fullscreen"), std::string::npos) << error;
    }
}

} // namespace
} // namespace e2e
