// The terrain seen from a turned camera is a closed surface: after a drag
// round the window, every step and crown facing the camera is drawn, so no
// black shows through the ground between drawn faces.

#include "HudFixture.h"

namespace e2e {
namespace {

// The picture below the HUD.
const Region kBelowHud{0, 60, 800, 600};

// The widest black line across the ground counted as a crack: a missing
// face shows as a black line along a step's edge a few pixels wide. The
// black walls and the sky around the window are far wider.
const int kCrackWidth = 4;

// The voxel text is red and its glyphs are hollow: the black in their
// holes is the window's backdrop, not a crack. Every other colour of the
// scene (grass, sand, soil, trees, models) is ground here.
bool isGround(Rgb c)
{
    return !(red(c) > 2 * green(c) && red(c) > 2 * blue(c));
}

// Whether the pixel is black with drawn ground within kCrackWidth of it on
// both sides along a row or along a column: a black line through the
// terrain, inside its outline.
bool enclosedBlack(const Picture& p, Region r, int x, int y)
{
    if (p.at(x, y) != kBlack)
        return false;
    const auto groundWithin = [&](int dx, int dy) {
        for (int step = 1; step <= kCrackWidth; ++step)
        {
            const int px = x + dx * step, py = y + dy * step;
            if (px < r.left || px >= r.right || py < r.top || py >= r.bottom)
                return false;
            if (p.at(px, py) != kBlack)
                return isGround(p.at(px, py));
        }
        return false;
    };
    return (groundWithin(-1, 0) && groundWithin(1, 0)) || (groundWithin(0, -1) && groundWithin(0, 1));
}

// Black pixels inside the terrain's outline, counted as the scroll test
// counts the black of a chunk that is not drawn.
int crackPixels(const Picture& p, Region region)
{
    const Region r = clip(p, region);
    int cracks = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            cracks += enclosedBlack(p, r, x, y) ? 1 : 0;
    return cracks;
}

// Pixels of drag per degree of turn: the camera turns 0.4 degrees a pixel.
int dragFor(int degrees)
{
    return int(degrees / 0.4f + 0.5f);
}

// Black a closed terrain still shows between drawn pixels: the backdrop
// seen between the trees on the window's far edge and between the voxel
// text's dark glyph edges, about 350 pixels in the resting view. Each
// open step of a turned view adds a line hundreds of pixels long: the
// chunks built for the fixed camera leave over 14000.
const int kCrackAllowance = 600;

TEST_F(HudTest, TheTurnedTerrainIsClosedFromEveryAngleAndTheSameAtRestAgain)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    // Paused, so no pit grows while the view turns.
    ASSERT_TRUE(x->tapKey("space"));
    const Picture rest = waitForFirstFrame("rest");
    ASSERT_LE(crackPixels(rest, kBelowHud), kCrackAllowance) << "cracks in the resting view";
    ASSERT_NO_FATAL_FAILURE(waitForFrames(5, "the pause"));
    const StatusFigures restFigures =
        waitForStatus("rest-figures", [](const StatusFigures& f) { return f.complete; });
    ASSERT_TRUE(restFigures.complete) << restFigures.text;

    // Turned round, and turned half round then taken far out, where the
    // window's cut edges at the back and the side face the camera.
    struct View
    {
        int degrees;
        int notchesOut;
    };
    for (const View view : {View{90, 0}, View{180, 0}, View{270, 0}, View{150, 8}})
    {
        const std::string label = "turned-" + std::to_string(view.degrees) + "-out-" +
                                  std::to_string(view.notchesOut);
        ASSERT_TRUE(x->tapKey("c"));
        ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "C"));
        const int length = dragFor(view.degrees);
        const int from = (800 - length) / 2;
        ASSERT_TRUE(x->drag(window, from, 330, from + length, 330));
        for (int notch = 0; notch < view.notchesOut; ++notch)
            ASSERT_TRUE(x->clickButton(5));
        ASSERT_NO_FATAL_FAILURE(waitForFrames(5, "the mouse of " + label));
        const Picture turned = waitForPicture(label, [&](const Picture& p) {
            return changedFraction(crop(rest, kBelowHud), crop(p, kBelowHud), kPixelTolerance) > 0.4;
        });
        EXPECT_LE(crackPixels(turned, kBelowHud), kCrackAllowance)
            << "black cracks through the terrain in the view " << label;
    }

    // Back at rest the chunks build the fixed camera's faces again: the
    // very same polygons as before the mouse.
    ASSERT_TRUE(x->tapKey("c"));
    const StatusFigures again = waitForStatus("rest-again", [&](const StatusFigures& f) {
        return f.complete && f.polygons == restFigures.polygons;
    });
    EXPECT_EQ(again.polygons, restFigures.polygons) << again.text;
}

} // namespace
} // namespace e2e
