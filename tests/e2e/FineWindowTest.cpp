// The fine renderer in the real window: V switches voxel mode to it and
// back, it draws the same view as polygon mode (R agrees, the mouse turns
// both), the models and particles show in it, it fills a resized window,
// and its picture does not depend on the number of threads.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "ReferenceScene.h"

namespace e2e {
namespace {

// Below the HUD and the corner labels: their figures change from frame to
// frame.
Region belowHud(const Picture& p) { return Region{0, 60, p.width, p.height}; }

// The ray caster's rays in its straight view of the first map.
const long kStraightViewRays = 14070;

// Pixels of drag per degree of turn: the camera turns 0.4 degrees a pixel.
int dragFor(int degrees)
{
    return int(degrees / 0.4f + 0.5f);
}

unsigned channelGap(unsigned a, unsigned b)
{
    return a > b ? a - b : b - a;
}

// The mean channel difference of two pictures of one size over the pixels
// below the HUD where the polygon picture shows the scene (not black: the
// sky and the walls around the window are black in both renderers), away
// from the places left out (the turning models).
double sceneDifference(const Picture& polygons, const Picture& other,
                       const std::vector<Region>& leftOut = {})
{
    const Region r = clip(polygons, belowHud(polygons));
    double sum = 0.0;
    long counted = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
        {
            const Rgb a = polygons.at(x, y), b = other.at(x, y);
            if (a == kBlack || std::any_of(leftOut.begin(), leftOut.end(), [&](const Region& out) {
                    return x >= out.left && x < out.right && y >= out.top && y < out.bottom;
                }))
                continue;
            sum += channelGap(red(a), red(b)) + channelGap(green(a), green(b)) +
                   channelGap(blue(a), blue(b));
            ++counted;
        }
    return counted ? sum / (3.0 * double(counted)) : 255.0;
}

// The picture moved by dx pixels to the right, black where it moved away:
// how far a view only slightly off would score.
Picture shifted(const Picture& p, int dx)
{
    Picture moved = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const int from = x - dx;
            moved.pixels[size_t(y) * size_t(p.width) + size_t(x)] =
                from >= 0 && from < p.width ? p.at(from, y) : kBlack;
        }
    return moved;
}

// Two pictures of one size side by side, and their difference four times
// brighter, for a person to look at.
void saveComparison(const Picture& left, const Picture& right, const std::string& name)
{
    Picture both;
    both.width = left.width * 2;
    both.height = left.height;
    Picture difference = left;
    both.pixels.resize(size_t(both.width) * size_t(both.height));
    for (int y = 0; y < left.height; ++y)
        for (int x = 0; x < left.width; ++x)
        {
            const Rgb a = left.at(x, y), b = right.at(x, y);
            both.pixels[size_t(y) * size_t(both.width) + size_t(x)] = a;
            both.pixels[size_t(y) * size_t(both.width) + size_t(x + left.width)] = b;
            const auto brighter = [](unsigned gap) { return std::min(255u, gap * 4); };
            difference.pixels[size_t(y) * size_t(left.width) + size_t(x)] =
                rgb(brighter(channelGap(red(a), red(b))), brighter(channelGap(green(a), green(b))),
                    brighter(channelGap(blue(a), blue(b))));
        }
    savePng(both, shotsFolder() + "/" + name + "-side-by-side.png");
    savePng(difference, shotsFolder() + "/" + name + "-difference.png");
}

// Where a turning model of the window whose near left corner is at x =
// windowX may cover the screen in the resting view: the projection of the
// upright cylinder around it, from the ground to its top. The reference
// stands scrolled to that window.
std::vector<Region> modelSweeps(ReferenceScene& reference, int windowX)
{
    std::vector<Region> sweeps;
    for (int slot = 0; slot < 8; ++slot)
    {
        const VoxelObject& model = reference.model(slot);
        if (model.sizeX <= 0)
            continue;
        const irr::core::vector3df centre = reference.modelCentre(slot);
        if (centre.X < float(windowX) || centre.X > float(windowX + 128))
            continue;
        sweeps.push_back(reference.modelSweep(slot));
    }
    return sweeps;
}

Region grown(Region r, int by)
{
    return Region{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

bool inside(Region r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool windowIs(XSession& x, WindowId window, int width, int height)
{
    int w = 0, h = 0;
    return x.windowSize(window, w, h) && w == width && h == height;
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

class FineWindowTest : public HudTest
{
protected:
    // The fine renderer's figures for a picture of width by height pixels,
    // pixelsPerRay on a side per ray.
    StatusFigures expectFineFigures(const std::string& label, long width, long height,
                                    long pixelsPerRay = 1)
    {
        const long across = (width + pixelsPerRay - 1) / pixelsPerRay;
        const long down = (height + pixelsPerRay - 1) / pixelsPerRay;
        return expectFigures(label, Figures{0, across * down, kPositive});
    }

    // F12, and the picture it wrote (empty when none came within the
    // deadline).
    Picture screenshot(const std::string& folder, const std::string& label)
    {
        const size_t before = screenshotPaths(*demo, folder).size();
        EXPECT_TRUE(x->tapKey("F12"));
        const bool written = waitUntil(
            [&] { return screenshotPaths(*demo, folder).size() > before; }, kPictureTimeout);
        EXPECT_TRUE(written) << label << ": no screenshot path on stdout:\n"
                             << demo->standardOutput();
        if (!written)
            return Picture();
        const Picture picture = loadImage(screenshotPaths(*demo, folder).back());
        savePng(picture, shotsFolder() + "/" + testName() + "-" + label + ".png");
        return picture;
    }

    // A fresh folder for this test's screenshots.
    std::string screenshotFolder()
    {
        const std::string folder = logsFolder() + "/" + testName() + "-shots";
        std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
        return folder;
    }
};

// V in polygon mode leaves the choice alone; in voxel mode it switches to
// the fine renderer (its rays are the window's pixels) and back to the
// ray caster, whose picture is then the very one it showed before.
TEST_F(FineWindowTest, VSwitchesToTheFineRendererAndBackToTheSameVoxelPicture)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    // Paused: no particle carves the terrain while the pictures are compared.
    ASSERT_TRUE(x->tapKey("space"));
    waitForFirstFrame("polygons");
    ASSERT_TRUE(x->tapKey("v"));
    ASSERT_TRUE(x->tapKey("r"));
    expectFigures("voxels", Figures{0, kStraightViewRays, kPositive});
    ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "voxel mode"));
    const Picture voxels = shoot("voxels");

    ASSERT_TRUE(x->tapKey("v"));
    expectFineFigures("fine", 800, 600);
    const Picture fine = waitForPicture("fine", [&](const Picture& p) {
        return changedFraction(crop(voxels, belowHud(voxels)), crop(p, belowHud(p)), kPixelTolerance) > 0.3;
    });
    EXPECT_GT(changedFraction(crop(voxels, belowHud(voxels)), crop(fine, belowHud(fine)), kPixelTolerance), 0.3)
        << "the fine renderer's picture looks like the ray caster's";

    ASSERT_TRUE(x->tapKey("v"));
    expectFigures("voxels-again", Figures{0, kStraightViewRays, kPositive});
    const Picture again = waitForPicture("voxels-again", [&](const Picture& p) {
        return changedFraction(crop(voxels, belowHud(voxels)), crop(p, belowHud(p)), 0) == 0.0;
    });
    EXPECT_EQ(changedFraction(crop(voxels, belowHud(voxels)), crop(again, belowHud(again)), 0), 0.0)
        << "the ray caster's picture is not the one it showed before V";
}

// Polygon mode and the fine renderer at one position, by F12 in each: the
// mean channel difference over the scene's pixels, away from the turning
// models, stays under the bound. What differs: the rasterizer's and the
// rays' sampling of cell edges (a pixel there shows one face or its
// neighbour), the particles (squares in both, sampled differently) and the
// shading of the window's cut front. Seen here: 1.6 (1.7 with the models).
// The polygon picture against itself moved one pixel sideways scores 2.8,
// two pixels 5.2, and the ray caster's fixed view far more: the bound of
// 2.5 fails a picture seen from a camera one pixel off, so it fails any
// error of the camera's placement, field of view or aspect, and any
// shading that differs over whole faces.
const double kSceneDifferenceBound = 2.5;

TEST_F(FineWindowTest, RSwitchesBetweenTwoPicturesOfTheSameView)
{
    const std::string folder = screenshotFolder();
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--screenshots", folder}));
    ASSERT_TRUE(x->tapKey("space"));
    waitForFirstFrame("first");
    ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "the pause"));
    const Picture polygons = screenshot(folder, "polygons");
    ASSERT_FALSE(polygons.empty());

    ASSERT_TRUE(x->tapKey("r"));
    expectFigures("voxels", Figures{0, kStraightViewRays, kPositive});
    const Picture voxels = screenshot(folder, "voxels");
    ASSERT_TRUE(x->tapKey("v"));
    expectFineFigures("fine", 800, 600);
    const Picture fine = screenshot(folder, "fine");
    ASSERT_FALSE(fine.empty());
    ASSERT_EQ(fine.width, polygons.width);
    ASSERT_EQ(fine.height, polygons.height);
    saveComparison(polygons, fine, testName());

    ReferenceScene reference(programFolder());
    ASSERT_TRUE(reference.ready());
    const std::vector<Region> models = modelSweeps(reference, 0);
    const double difference = sceneDifference(polygons, fine, models);
    const double offByOne = sceneDifference(polygons, shifted(polygons, 1), models);
    const double fixedView = sceneDifference(polygons, voxels, models);

    RecordProperty("scene_difference", std::to_string(difference));
    RecordProperty("one_pixel_off", std::to_string(offByOne));
    RecordProperty("fixed_view", std::to_string(fixedView));
    EXPECT_LT(difference, kSceneDifferenceBound)
        << "one pixel off: " << offByOne << ", the fixed view: " << fixedView;
    // The bound tells a view a pixel off and the other renderer apart.
    EXPECT_GT(offByOne, kSceneDifferenceBound) << "difference " << difference;
    EXPECT_GT(fixedView, kSceneDifferenceBound) << "difference " << difference;
}

// A drag turns the fine renderer's view, and R then shows the polygon
// picture of that same turned view.
TEST_F(FineWindowTest, TheMouseTurnsTheFineViewAndPolygonModeSeesTheSame)
{
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--renderer", "fine"}));
    ASSERT_TRUE(x->tapKey("space"));
    expectFineFigures("rest", 800, 600);
    ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "the pause"));
    const Picture rest = shoot("rest");

    const int length = dragFor(60);
    ASSERT_TRUE(x->drag(window, 400 - length / 2, 330, 400 + length / 2, 330));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "the drag"));
    const Picture turned = waitForPicture("turned", [&](const Picture& p) {
        return changedFraction(crop(rest, belowHud(rest)), crop(p, belowHud(p)), kPixelTolerance) > 0.4;
    });
    EXPECT_GT(changedFraction(crop(rest, belowHud(rest)), crop(turned, belowHud(turned)), kPixelTolerance), 0.4)
        << "the drag did not turn the fine renderer's view";
    // The wheel too: three notches nearer.
    for (int notch = 0; notch < 3; ++notch)
        ASSERT_TRUE(x->clickButton(4));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "the wheel"));
    const Picture nearer = waitForPicture("nearer", [&](const Picture& p) {
        return changedFraction(crop(turned, belowHud(turned)), crop(p, belowHud(p)), kPixelTolerance) > 0.3;
    });
    EXPECT_GT(changedFraction(crop(turned, belowHud(turned)), crop(nearer, belowHud(nearer)), kPixelTolerance), 0.3)
        << "the wheel did not move the fine renderer's camera";

    ASSERT_TRUE(x->tapKey("r"));
    const Picture polygons = waitForPicture("polygons", [&](const Picture& p) {
        return sceneDifference(p, nearer) < kSceneDifferenceBound;
    });
    saveComparison(polygons, nearer, testName());
    EXPECT_LT(sceneDifference(polygons, nearer), kSceneDifferenceBound)
        << "polygon mode does not see the fine renderer's turned view";
    EXPECT_GT(sceneDifference(polygons, rest), kSceneDifferenceBound)
        << "the turned polygon view looks like the resting one";
}

// The window at the map's near right edge shows models 4 to 7 turning:
// the pixels that change there while the scene is paused lie where the
// models' turning cylinders fall on the screen. Near the emitters the red
// particles show.
TEST_F(FineWindowTest, ModelsTurnAndParticlesFlyWhereTheyStand)
{
    ReferenceScene reference(programFolder());
    ASSERT_TRUE(reference.ready());
    const int windowX = 128;
    reference.scrollTo(windowX, 0);
    const std::vector<Region> sweeps = modelSweeps(reference, windowX);
    ASSERT_FALSE(sweeps.empty());

    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--renderer", "fine"}));
    expectFineFigures("start", 800, 600);
    // The particles near the emitters (cells (32, 32, 80) and (96, 32, 32))
    // of the first window: the emitters' red squares, against the other
    // renderer's picture of the same place, which has them too.
    reference.scrollTo(0, 0);
    int emitterX = 0, emitterY = 0;
    ASSERT_TRUE(reference.toWindow({96, 32, 32}, emitterX, emitterY));
    const Region aroundEmitter{emitterX - 90, std::max(140, emitterY - 120), emitterX + 90, emitterY + 60};
    const auto particleRed = [](Rgb c) { return red(c) > 150 && green(c) < 60 && blue(c) < 60; };
    const Picture flying = waitForPicture("particles", [&](const Picture& p) {
        return countPixelsWhere(p, aroundEmitter, particleRed) > 20;
    });
    EXPECT_GT(countPixelsWhere(flying, aroundEmitter, particleRed), 20)
        << "no particles near the emitter at " << emitterX << ", " << emitterY;

    ASSERT_TRUE(x->tapKey("space"));
    ASSERT_TRUE(x->holdKey("Right", Milliseconds(3000)));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "the scroll"));
    std::vector<char> changed(800 * 600, 0);
    Picture previous = shoot("row-first");
    ASSERT_EQ(previous.width, 800);
    const auto changedIn = [&](Region r) {
        r = clip(previous, r);
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += changed[size_t(y) * 800 + size_t(x)];
        return count;
    };
    waitForPicture("row-turned", [&](const Picture& p) {
        if (p.width != 800 || p.height != 600)
            return false;
        for (int y = 60; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
            {
                const Rgb a = previous.at(x, y), b = p.at(x, y);
                if (std::max({channelGap(red(a), red(b)), channelGap(green(a), green(b)),
                              channelGap(blue(a), blue(b))}) > kPixelTolerance)
                    changed[size_t(y) * 800 + size_t(x)] = 1;
            }
        previous = p;
        for (const Region& sweep : sweeps)
            if (changedIn(sweep) < 400)
                return false;
        return true;
    });
    int total = 0, stray = 0;
    for (int y = 60; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
        {
            if (!changed[size_t(y) * 800 + size_t(x)])
                continue;
            ++total;
            bool ofAModel = false;
            for (const Region& sweep : sweeps)
                ofAModel = ofAModel || inside(grown(sweep, 6), x, y);
            stray += ofAModel ? 0 : 1;
        }
    for (const Region& sweep : sweeps)
        EXPECT_GE(changedIn(sweep), 400) << "no model turns at x " << sweep.left << " to " << sweep.right;
    EXPECT_LT(stray, total / 50 + 20) << stray << " of " << total
                                      << " changed pixels lie where no model stands";
}

// F3 colours each pixel by its ray's steps: the rays that leave the scene
// at once (0 steps) show in the scale's dark blue, which the picture
// itself never has; F3 again brings the picture back.
TEST_F(FineWindowTest, F3ColoursEveryPixelByItsRaysSteps)
{
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--renderer", "fine"}));
    ASSERT_TRUE(x->tapKey("space"));
    expectFineFigures("fine", 800, 600);
    ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "the pause"));
    const Picture fine = shoot("fine");
    const Rgb noSteps = rgb(16, 16, 110);
    ASSERT_LT(countPixels(fine, belowHud(fine), noSteps), 50);

    ASSERT_TRUE(x->tapKey("F3"));
    const Picture heat = waitForPicture("heat", [&](const Picture& p) {
        return countPixels(p, belowHud(p), noSteps) > 2000;
    });
    EXPECT_GT(countPixels(heat, belowHud(heat), noSteps), 2000) << "no rays of 0 steps";
    EXPECT_GT(changedFraction(crop(fine, belowHud(fine)), crop(heat, belowHud(heat)), kPixelTolerance), 0.5)
        << "the picture did not change into the heat scale";

    ASSERT_TRUE(x->tapKey("F3"));
    const Picture back = waitForPicture("back", [&](const Picture& p) {
        return countPixels(p, belowHud(p), noSteps) < 50;
    });
    EXPECT_LT(countPixels(back, belowHud(back), noSteps), 50);
    EXPECT_LT(sceneDifference(fine, back), kSceneDifferenceBound) << "the picture did not come back";
}

// Resized wider and then narrower, the fine renderer traces a ray for every
// pixel of the new size and its picture reaches the window's edges.
TEST_F(FineWindowTest, ResizedWindowKeepsTheFinePictureFillingIt)
{
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--renderer", "fine"}));
    expectFineFigures("first", 800, 600);
    const int sizes[][2] = {{1000, 560}, {520, 700}};
    for (const auto& size : sizes)
    {
        const std::string label = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        x->paintBackground(kUnpainted);
        ASSERT_TRUE(x->resizeWindow(window, size[0], size[1]));
        ASSERT_TRUE(waitUntil([&] { return windowIs(*x, window, size[0], size[1]); }, kWindowTimeout));
        expectFineFigures(label, size[0], size[1]);
        // The terrain reaches the right edge and the bottom: a picture left
        // at the old size leaves plain black strips or unpainted pixels.
        const auto fills = [](const Picture& p) {
            const Region right{p.width - 24, p.height / 3, p.width, p.height * 3 / 4};
            const Region bottom{0, p.height - 60, p.width, p.height - 30};
            return countPixels(p, p.whole(), kUnpainted) == 0 && blackFraction(p, right) < 0.7 &&
                   blackFraction(p, bottom) < 0.5;
        };
        const Picture picture = waitForPicture("fine-" + label, fills);
        EXPECT_EQ(picture.width, size[0]);
        EXPECT_EQ(picture.height, size[1]);
        EXPECT_TRUE(fills(picture)) << label << ": the fine picture does not fill the window";
    }
}

// Without a window manager nothing holds the window to a usual size: the
// fine renderer draws on at any size down to one pixel, half rays and the
// ray-cost view included, and fills the window again once it is large.
TEST_F(FineWindowTest, TinyWindowsDrawOnWithTheFineRenderer)
{
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--renderer", "fine", "--rays", "half"}));
    expectFineFigures("first", 800, 600, 2);
    ASSERT_TRUE(x->tapKey("F1"));
    const int sizes[][2] = {{1, 1}, {37, 5}, {5, 300}, {321, 241}};
    for (const auto& size : sizes)
    {
        const std::string label = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        ASSERT_TRUE(x->resizeWindow(window, size[0], size[1]));
        ASSERT_TRUE(waitUntil([&] { return windowIs(*x, window, size[0], size[1]); }, kWindowTimeout));
        ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "the fine picture at " + label));
        ASSERT_TRUE(x->tapKey("F3"));
        ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "the ray cost at " + label));
        ASSERT_TRUE(x->tapKey("F3"));
        shoot(label);
    }
    ASSERT_TRUE(x->tapKey("F1"));
    x->paintBackground(kUnpainted);
    ASSERT_TRUE(x->resizeWindow(window, 900, 640));
    expectFineFigures("large-again", 900, 640, 2);
    const Picture large = waitForPicture("large-again", [](const Picture& p) {
        return countPixels(p, p.whole(), kUnpainted) == 0;
    });
    EXPECT_EQ(countPixels(large, large.whole(), kUnpainted), 0) << "the picture does not fill the window";
    EXPECT_TRUE(demo->process().running());
}

// One ray per 2 by 2 pixels, traced on one thread and on eight: the same
// picture, each block in one colour. The scene is paused and read anew
// (Backspace: no hole, no particle), so only the turning models differ
// between the two runs.
TEST_F(FineWindowTest, HalfRaysGiveTheSamePictureOnOneThreadAndOnEight)
{
    ReferenceScene reference(programFolder());
    ASSERT_TRUE(reference.ready());
    const std::vector<Region> sweeps = modelSweeps(reference, 0);
    std::vector<Picture> pictures;
    for (const char* threads : {"1", "8"})
    {
        ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(),
                                          {"--renderer", "fine", "--rays", "half", "--threads", threads}));
        ASSERT_TRUE(x->tapKey("space"));
        ASSERT_TRUE(x->tapKey("BackSpace"));
        expectFineFigures(std::string("threads-") + threads, 800, 600, 2);
        ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "the reload"));
        pictures.push_back(shoot(std::string("threads-") + threads));
        ASSERT_TRUE(quitWithStatusZero());
        ASSERT_TRUE(x->waitForNoWindow(kTitle, kWindowTimeout));
    }
    const Picture& one = pictures[0];
    const Picture& eight = pictures[1];
    ASSERT_EQ(one.width, 800);
    ASSERT_EQ(eight.width, 800);
    int compared = 0, differing = 0, splitBlocks = 0;
    for (int y = 60; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2)
        {
            bool ofAModel = false;
            for (const Region& sweep : sweeps)
                ofAModel = ofAModel || inside(grown(sweep, 6), x, y);
            if (ofAModel)
                continue;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                {
                    ++compared;
                    differing += one.at(x + dx, y + dy) != eight.at(x + dx, y + dy) ? 1 : 0;
                    splitBlocks += one.at(x + dx, y + dy) != one.at(x, y) ? 1 : 0;
                }
        }
    EXPECT_GT(compared, 300000);
    EXPECT_EQ(differing, 0) << "of " << compared << " pixels away from the models";
    EXPECT_EQ(splitBlocks, 0) << "pixels unlike the rest of their ray's block";
}

// Wrong values of the fine renderer's options end at once with status 2,
// one line of reason and the usage, which lists them; no display needed.
TEST(FineRendererOptions, WrongValuesEndWithStatusTwoAndTheUsage)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{"--renderer", "polygon"}, "--renderer needs fine or classic, not \"polygon\""},
        {{"--renderer"}, "--renderer needs a renderer"},
        {{"--rays", "quarter"}, "--rays needs full or half, not \"quarter\""},
        {{"--threads", "0"}, "--threads needs a whole number from 1 to 256, not \"0\""},
        {{"--threads", "257"}, "--threads needs a whole number from 1 to 256, not \"257\""},
        {{"--threads", "2", "--threads", "2"}, "--threads is given twice"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        std::string error;
        ASSERT_NO_FATAL_FAILURE(expectUsageRefusal(c.args, c.reason, error));
        for (const char* option : {"--renderer fine|classic", "--rays full|half", "--threads N"})
            EXPECT_NE(error.find(option), std::string::npos) << option << " missing from:\n" << error;
    }
}

} // namespace
} // namespace e2e
