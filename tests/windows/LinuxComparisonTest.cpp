// The Windows program with Direct3D 9 beside the Linux program with OpenGL
// at the same moment: both started together, each in its own X server, and
// grabbed one right after the other once both show the scene. The terrain,
// the camera and the HUD are the same on both; the models' turn (one step
// a frame) and the particles (the C library's rand differs) are not, so
// the colours are compared where neither reaches early in a run. Both
// pictures, a picture of their difference and the measures are kept for
// the reader.

#include <cstdio>
#include <cstdlib>

#include "TessaraProcess.h"
#include "WindowsFixture.h"

namespace e2e {
namespace windows {
namespace {

// The near left of the first map: terrain and trees, no model, and far from
// both emitters.
const Region kQuietTerrain{0, 330, 400, 580};
// A band of the near terrain across the whole window, to find the offset of
// one picture against the other.
const Region kNearBand{100, 300, 700, 500};

// Mean of each channel over a region, 0 to 255.
struct MeanColour
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

MeanColour meanColour(const Picture& picture, Region region)
{
    region = clip(picture, region);
    MeanColour mean;
    const double count = double(region.right - region.left) * double(region.bottom - region.top);
    if (count <= 0)
        return mean;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
        {
            const Rgb c = picture.at(x, y);
            mean.red += red(c);
            mean.green += green(c);
            mean.blue += blue(c);
        }
    mean.red /= count;
    mean.green /= count;
    mean.blue /= count;
    return mean;
}

double meanDifferenceIn(const Picture& a, const Picture& b, Region region)
{
    Picture cutA, cutB;
    for (const Picture* source : {&a, &b})
    {
        Picture& cut = source == &a ? cutA : cutB;
        const Region r = clip(*source, region);
        cut.width = r.right - r.left;
        cut.height = r.bottom - r.top;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                cut.pixels.push_back(source->at(x, y));
    }
    return meanDifference(cutA, cutB);
}

// Share of horizontally adjacent pixel pairs of exactly one colour: a
// texture stretched without filtering repeats each texel over about three
// pixels; a filtered one blends them.
double repeatedNeighbours(const Picture& picture, Region region)
{
    region = clip(picture, region);
    long pairs = 0, same = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left + 1; x < region.right; ++x)
        {
            ++pairs;
            same += picture.at(x, y) == picture.at(x - 1, y) ? 1 : 0;
        }
    return pairs ? double(same) / double(pairs) : 0.0;
}

// Four times the channel difference, so that small shifts of colour show.
Picture differencePicture(const Picture& a, const Picture& b)
{
    Picture d;
    if (a.width != b.width || a.height != b.height)
        return d;
    d.width = a.width;
    d.height = a.height;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        const auto amplified = [](unsigned p, unsigned q) {
            const unsigned diff = p > q ? p - q : q - p;
            return diff * 4 > 255 ? 255u : diff * 4;
        };
        const Rgb p = a.pixels[i], q = b.pixels[i];
        d.pixels.push_back(rgb(amplified(red(p), red(q)), amplified(green(p), green(q)),
                               amplified(blue(p), blue(q))));
    }
    return d;
}

class LinuxComparisonTest : public WindowsDemoTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowsDemoTest::SetUp());
        linuxServer.reset(new Xvfb(logsFolder() + "/" + testName() + ".linux-xvfb.log"));
        ASSERT_TRUE(linuxServer->started()) << linuxServer->error();
        linuxX.reset(new XSession(linuxServer->display()));
        ASSERT_TRUE(linuxX->connected() && linuxX->error().empty()) << linuxX->error();
        linuxX->paintBackground(kUnpainted);
    }

    void TearDown() override
    {
        linuxDemo.reset();
        linuxX.reset();
        linuxServer.reset();
        WindowsDemoTest::TearDown();
    }

    // Starts the Linux program, then the Windows one, and waits for both
    // windows. Use with ASSERT_NO_FATAL_FAILURE.
    void startBoth()
    {
        linuxDemo.reset(new TessaraProcess(testName() + ".linux"));
        const std::string display = linuxServer->display();
        ASSERT_TRUE(linuxDemo->start(&display)) << linuxDemo->process().error();
        ASSERT_NO_FATAL_FAILURE(startDemo());
        ASSERT_TRUE(waitUntil([&] { return (linuxWindow = linuxX->findWindow(kTitle)) != 0; },
                              kWindowTimeout, Milliseconds(50)))
            << "the Linux program shows no window: " << describe(linuxDemo->process().status());
        ASSERT_TRUE(linuxX->focus(linuxWindow));
    }

    // Waits until both show a picture that passes condition, then grabs
    // both at once; saves them as <test>-<label>-{direct3d9,linux}.png with
    // their difference.
    void grabBoth(const std::string& label, const std::function<bool(const Picture&)>& condition,
                  Picture& windows, Picture& linux)
    {
        waitForPicture(label + "-direct3d9-first", condition);
        waitUntil([&] {
            const Picture p = linuxX->grab(linuxWindow);
            return !p.empty() && condition(p);
        }, kPictureTimeout, Milliseconds(100));
        windows = x->grab(window);
        linux = linuxX->grab(linuxWindow);
        const std::string stem = shotsFolder() + "/" + testName() + "-" + label;
        if (!windows.empty())
            savePng(windows, stem + "-direct3d9.png");
        if (!linux.empty())
            savePng(linux, stem + "-linux.png");
        const Picture difference = differencePicture(windows, linux);
        if (!difference.empty())
            savePng(difference, stem + "-difference.png");
    }

    // Writes a measure to the test's output and its XML record.
    void note(const std::string& name, double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", value);
        RecordProperty(name, text);
        std::printf("  %s = %s\n", name.c_str(), text);
    }

    void noteColours(const std::string& name, const Picture& picture, Region region)
    {
        const MeanColour mean = meanColour(picture, region);
        note(name + ".red", mean.red);
        note(name + ".green", mean.green);
        note(name + ".blue", mean.blue);
    }

    std::unique_ptr<Xvfb> linuxServer;
    std::unique_ptr<XSession> linuxX;
    std::unique_ptr<TessaraProcess> linuxDemo;
    WindowId linuxWindow = 0;
};

TEST_F(LinuxComparisonTest, PolygonViewMatchesTheLinuxProgram)
{
    ASSERT_NO_FATAL_FAILURE(startBoth());
    Picture windows, linux;
    grabBoth("polygons", [](const Picture& p) { return sceneProblem(p).empty(); }, windows, linux);
    ASSERT_EQ(sceneProblem(windows), "") << "Direct3D 9";
    ASSERT_EQ(sceneProblem(linux), "") << "Linux";

    // The same bitmap font at the same places: the key help is the same
    // text on both, pixel for pixel.
    EXPECT_EQ(meanDifferenceIn(windows, linux, kHelpArea), 0.0);
    const std::vector<Band> windowsStatus = rowBands(windows, kStatusArea, kWhite);
    const std::vector<Band> linuxStatus = rowBands(linux, kStatusArea, kWhite);
    ASSERT_EQ(windowsStatus.size(), linuxStatus.size());
    for (size_t i = 0; i < windowsStatus.size(); ++i)
    {
        EXPECT_EQ(windowsStatus[i].top, linuxStatus[i].top) << "status line " << i;
        EXPECT_EQ(windowsStatus[i].bottom, linuxStatus[i].bottom) << "status line " << i;
    }

    // The same camera over the same terrain.
    const Shift shift = bestShift(linux, windows, kNearBand, 12, 12);
    EXPECT_EQ(shift.dx, 0);
    EXPECT_EQ(shift.dy, 0);

    const double quiet = meanDifferenceIn(windows, linux, kQuietTerrain);
    note("polygons.quietTerrain.meanDifference", quiet);
    note("polygons.scene.meanDifference", meanDifferenceIn(windows, linux, kScene));
    note("polygons.quietTerrain.changed", changedFraction(windows, linux, 8));
    noteColours("polygons.direct3d9", windows, kQuietTerrain);
    noteColours("polygons.linux", linux, kQuietTerrain);
    EXPECT_LT(quiet, 6.0) << "the terrain's colours differ";
}

TEST_F(LinuxComparisonTest, RayCasterPictureMatchesTheLinuxProgram)
{
    ASSERT_NO_FATAL_FAILURE(startBoth());
    Picture windows, linux;
    grabBoth("polygons", [](const Picture& p) { return sceneProblem(p).empty(); }, windows, linux);
    ASSERT_EQ(sceneProblem(windows), "") << "Direct3D 9";
    ASSERT_EQ(sceneProblem(linux), "") << "Linux";

    ASSERT_TRUE(x->tapKey("r"));
    ASSERT_TRUE(linuxX->tapKey("r"));
    const Picture windowsPolygons = windows;
    const Picture linuxPolygons = linux;
    grabBoth("voxels", [&](const Picture& p) {
        const Picture& before = p.pixels.size() == windowsPolygons.pixels.size() &&
                                        meanDifference(p, windowsPolygons) <
                                            meanDifference(p, linuxPolygons)
                                    ? windowsPolygons
                                    : linuxPolygons;
        return changedFraction(before, p, 8) > 0.5 && sceneProblem(p).empty();
    }, windows, linux);
    ASSERT_GT(changedFraction(windowsPolygons, windows, 8), 0.5) << "Direct3D 9 did not switch";
    ASSERT_GT(changedFraction(linuxPolygons, linux, 8), 0.5) << "Linux did not switch";

    const Shift shift = bestShift(linux, windows, kNearBand, 12, 12);
    EXPECT_EQ(shift.dx, 0);
    EXPECT_EQ(shift.dy, 0);

    const double quiet = meanDifferenceIn(windows, linux, kQuietTerrain);
    note("voxels.quietTerrain.meanDifference", quiet);
    note("voxels.scene.meanDifference", meanDifferenceIn(windows, linux, kScene));
    note("voxels.direct3d9.repeatedNeighbours", repeatedNeighbours(windows, kScene));
    note("voxels.linux.repeatedNeighbours", repeatedNeighbours(linux, kScene));
    noteColours("voxels.direct3d9", windows, kQuietTerrain);
    noteColours("voxels.linux", linux, kQuietTerrain);
    EXPECT_LT(quiet, 6.0) << "the ray caster's colours differ";
}

} // namespace
} // namespace windows
} // namespace e2e
