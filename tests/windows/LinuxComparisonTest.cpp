// The Windows program with Direct3D 9 beside the Linux program with OpenGL
// at the same moment: both started together, each in its own X server, and
// grabbed one right after the other once both show the scene. The terrain,
// the camera and the HUD are the same on both; the models' turn (one step
// a frame) and the particles (the C library's rand differs) are not, so
// the colours are compared where neither reaches early in a run. Both
// pictures, a picture of their difference and the measures are kept for
// the reader.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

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
    return meanDifference(crop(a, region), crop(b, region));
}

// The count most frequent colours of the region: the faces' own colours,
// whatever the edges between them do.
std::set<Rgb> commonColours(const Picture& picture, Region region, size_t count)
{
    region = clip(picture, region);
    std::map<Rgb, long> histogram;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            ++histogram[picture.at(x, y)];
    std::vector<std::pair<long, Rgb>> byCount;
    for (const auto& entry : histogram)
        byCount.push_back({entry.second, entry.first});
    std::sort(byCount.rbegin(), byCount.rend());
    std::set<Rgb> colours;
    for (size_t i = 0; i < byCount.size() && i < count; ++i)
        colours.insert(byCount[i].second);
    return colours;
}

// Pixels of the region that are white in one picture and not in the other.
int whiteMismatches(const Picture& a, const Picture& b, Region region)
{
    region = clip(a, clip(b, region));
    int mismatches = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            mismatches += (a.at(x, y) == kWhite) != (b.at(x, y) == kWhite) ? 1 : 0;
    return mismatches;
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

    // Waits until each shows a picture that passes its condition, then
    // grabs both at once; saves them as <test>-<label>-{direct3d9,linuxShot}.png
    // with their difference.
    void grabBoth(const std::string& label,
                  const std::function<bool(const Picture&)>& windowsReady,
                  const std::function<bool(const Picture&)>& linuxReady, Picture& windowsShot,
                  Picture& linuxShot)
    {
        waitForPicture(label + "-direct3d9-ready", windowsReady);
        waitUntil([&] {
            const Picture p = linuxX->grab(linuxWindow);
            return !p.empty() && linuxReady(p);
        }, kPictureTimeout, Milliseconds(100));
        windowsShot = x->grab(window);
        linuxShot = linuxX->grab(linuxWindow);
        const std::string stem = shotsFolder() + "/" + testName() + "-" + label;
        if (!windowsShot.empty())
            savePng(windowsShot, stem + "-direct3d9.png");
        if (!linuxShot.empty())
            savePng(linuxShot, stem + "-linux.png");
        const Picture difference = differencePicture(windowsShot, linuxShot);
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
    const auto showsScene = [](const Picture& p) { return sceneProblem(p).empty(); };
    Picture windowsShot, linuxShot;
    grabBoth("polygons", showsScene, showsScene, windowsShot, linuxShot);
    ASSERT_EQ(sceneProblem(windowsShot), "") << "Direct3D 9";
    ASSERT_EQ(sceneProblem(linuxShot), "") << "Linux";

    // The same bitmap font at the same places: the key help is the same
    // text on both, pixel for pixel (the voxel text behind it is not).
    ASSERT_GT(countPixels(windowsShot, kHelpArea, kWhite), 0);
    EXPECT_EQ(whiteMismatches(windowsShot, linuxShot, kHelpArea), 0);
    const std::vector<Band> windowsStatus = rowBands(windowsShot, kStatusArea, kWhite);
    const std::vector<Band> linuxStatus = rowBands(linuxShot, kStatusArea, kWhite);
    ASSERT_EQ(windowsStatus.size(), linuxStatus.size());
    for (size_t i = 0; i < windowsStatus.size(); ++i)
    {
        EXPECT_EQ(windowsStatus[i].top, linuxStatus[i].top) << "status line " << i;
        EXPECT_EQ(windowsStatus[i].bottom, linuxStatus[i].bottom) << "status line " << i;
    }

    // The same camera over the same terrain. The particles carve the near
    // band at each program's own pace, so on a busy machine the two
    // pictures differ there in their holes and the best match may land a
    // pixel off; the quiet terrain below, which nothing carves, holds the
    // colours and their edges to a small mean difference.
    const Shift shift = bestShift(linuxShot, windowsShot, kNearBand, 12, 12);
    EXPECT_LE(std::abs(shift.dx), 1);
    EXPECT_LE(std::abs(shift.dy), 1);

    const double quiet = meanDifferenceIn(windowsShot, linuxShot, kQuietTerrain);
    note("polygons.quietTerrain.meanDifference", quiet);
    note("polygons.scene.meanDifference", meanDifferenceIn(windowsShot, linuxShot, kScene));
    note("polygons.whole.changed", changedFraction(windowsShot, linuxShot, 8));
    noteColours("polygons.direct3d9", windowsShot, kQuietTerrain);
    noteColours("polygons.linux", linuxShot, kQuietTerrain);
    // No gamma, no colour order or precision of its own: the faces come out
    // in exactly the same colours, only the pixels along their edges differ.
    EXPECT_EQ(commonColours(windowsShot, kQuietTerrain, 5),
              commonColours(linuxShot, kQuietTerrain, 5));
    EXPECT_LT(quiet, 6.0) << "the terrain's colours differ";
}

TEST_F(LinuxComparisonTest, RayCasterPictureMatchesTheLinuxProgram)
{
    ASSERT_NO_FATAL_FAILURE(startBoth());
    const auto showsScene = [](const Picture& p) { return sceneProblem(p).empty(); };
    Picture windowsShot, linuxShot;
    grabBoth("polygons", showsScene, showsScene, windowsShot, linuxShot);
    ASSERT_EQ(sceneProblem(windowsShot), "") << "Direct3D 9";
    ASSERT_EQ(sceneProblem(linuxShot), "") << "Linux";

    ASSERT_TRUE(x->tapKey("r"));
    ASSERT_TRUE(linuxX->tapKey("r"));
    const Picture windowsPolygons = windowsShot;
    const Picture linuxPolygons = linuxShot;
    const auto switchedFrom = [](const Picture& polygons) {
        return [&polygons](const Picture& p) {
            return changedFraction(polygons, p, 8) > 0.5 && sceneProblem(p).empty();
        };
    };
    grabBoth("voxels", switchedFrom(windowsPolygons), switchedFrom(linuxPolygons), windowsShot,
             linuxShot);
    ASSERT_GT(changedFraction(windowsPolygons, windowsShot, 8), 0.5)
        << "Direct3D 9 did not switch";
    ASSERT_GT(changedFraction(linuxPolygons, linuxShot, 8), 0.5) << "Linux did not switch";

    const Shift shift = bestShift(linuxShot, windowsShot, kNearBand, 12, 12);
    EXPECT_EQ(shift.dx, 0);
    EXPECT_EQ(shift.dy, 0);

    const double quiet = meanDifferenceIn(windowsShot, linuxShot, kQuietTerrain);
    note("voxels.quietTerrain.meanDifference", quiet);
    note("voxels.scene.meanDifference", meanDifferenceIn(windowsShot, linuxShot, kScene));
    const double windowsRepeats = repeatedNeighbours(windowsShot, kScene);
    const double linuxRepeats = repeatedNeighbours(linuxShot, kScene);
    note("voxels.direct3d9.repeatedNeighbours", windowsRepeats);
    note("voxels.linux.repeatedNeighbours", linuxRepeats);
    noteColours("voxels.direct3d9", windowsShot, kQuietTerrain);
    noteColours("voxels.linux", linuxShot, kQuietTerrain);
    // The texture is stretched alike, without filtering on both, and its
    // texels come through in exactly their colours.
    EXPECT_NEAR(windowsRepeats, linuxRepeats, 0.05);
    EXPECT_EQ(commonColours(windowsShot, kQuietTerrain, 5),
              commonColours(linuxShot, kQuietTerrain, 5));
    EXPECT_LT(quiet, 6.0) << "the ray caster's colours differ";
}

} // namespace
} // namespace windows
} // namespace e2e
