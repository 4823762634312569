// The application shell as a person meets it: the window, the HUD, the
// ways out, and a missing font.

#include "DemoFixture.h"

namespace e2e {
namespace {

// Where the two HUD texts are drawn: the status block from (0, 0), the key
// help from (200, 0). Both stay well above y = 100 with any readable font.
const Region kStatusArea{0, 0, 200, 100};
const Region kHelpArea{200, 0, 800, 100};
const Region kHudArea{0, 0, 800, 100};

const int kStatusLines = 4;  // FPS, Polygons, Rays, Traces
const int kHelpLines = 5;    // arrows, M, R, P, W

TEST_F(DemoTest, WindowHasTheCaptionAndIs800By600)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    EXPECT_EQ(x->windowTitle(window), kTitle);
    int width = 0, height = 0;
    ASSERT_TRUE(x->windowSize(window, width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    const Picture picture = waitForFirstFrame("window");
    EXPECT_EQ(countPixels(picture, picture.whole(), kUnpainted), 0)
        << "part of the window was never drawn";
    EXPECT_TRUE(demo->process().running());
}

TEST_F(DemoTest, HudShowsStatusAndKeyHelpInWhiteAtTheTopLeft)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture picture = waitForPicture("hud", [](const Picture& p) {
        return rowBands(p, kStatusArea, kWhite).size() == size_t(kStatusLines) &&
               rowBands(p, kHelpArea, kWhite).size() == size_t(kHelpLines);
    });
    ASSERT_FALSE(picture.empty());

    // One band of white rows per text line: this sees a lost line break, a
    // missing line and text that is not white.
    EXPECT_EQ(rowBands(picture, kStatusArea, kWhite).size(), size_t(kStatusLines));
    EXPECT_EQ(rowBands(picture, kHelpArea, kWhite).size(), size_t(kHelpLines));

    // Each text starts at the corner of its rectangle.
    const Region status = boundsOf(picture, kStatusArea, kWhite);
    const Region help = boundsOf(picture, kHelpArea, kWhite);
    EXPECT_LT(status.left, 4);
    EXPECT_LT(status.top, 4);
    EXPECT_GE(help.left, 200);
    EXPECT_LT(help.left, 204);
    EXPECT_LT(help.top, 4);
    // The key help's longest line is far wider than the status block's.
    EXPECT_GT(help.right - help.left, 2 * (status.right - status.left));
}

TEST_F(DemoTest, RunsWithoutTextWhenTheFontIsMissing)
{
    RunFolderCopy folder({"data/fontcourier.bmp"});
    ASSERT_TRUE(folder.ready()) << folder.error();
    ASSERT_NO_FATAL_FAILURE(startDemo(folder.path()));

    const Picture first = waitForFirstFrame("first-frame");
    ASSERT_EQ(countPixels(first, first.whole(), kUnpainted), 0) << "the program never drew a frame";
    EXPECT_EQ(countPixels(first, kHudArea, kWhite), 0);

    // Watch it for a while: it keeps drawing frames without any text.
    for (int look = 0; look < 5; ++look)
    {
        ASSERT_NO_FATAL_FAILURE(waitForFrames(10, "look " + std::to_string(look)));
        const Picture later = shoot("later-" + std::to_string(look));
        ASSERT_TRUE(demo->process().running())
            << "the program ended without its font: " << describe(demo->process().status());
        EXPECT_EQ(countPixels(later, kHudArea, kWhite), 0) << "look " << look;
    }

    // And it still answers the keyboard.
    ASSERT_TRUE(x->pressKey("q"));
    EXPECT_TRUE(demo->process().waitForExit(kExitTimeout));
    x->releaseKey("q");
    EXPECT_TRUE(demo->process().status().exited);
    EXPECT_EQ(demo->process().status().code, 0);
}

// The two ways out, each of which ends the program with status 0 and takes
// its window away.
enum class Quit
{
    HoldQ,
    CloseRequest,
};

void PrintTo(Quit quit, std::ostream* out)
{
    *out << (quit == Quit::HoldQ ? "hold Q" : "close request");
}

class QuitTest : public DemoTest, public ::testing::WithParamInterface<Quit>
{
};

TEST_P(QuitTest, EndsWithStatusZeroAndTheWindowGoes)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture before = waitForFirstFrame("before");
    ASSERT_EQ(countPixels(before, before.whole(), kUnpainted), 0) << "no frame was drawn";
    ASSERT_TRUE(demo->process().running());

    if (GetParam() == Quit::HoldQ)
        ASSERT_TRUE(x->pressKey("q"));
    else
        ASSERT_TRUE(x->requestClose(window));
    const bool ended = demo->process().waitForExit(kExitTimeout);
    if (GetParam() == Quit::HoldQ)
        x->releaseKey("q");

    ASSERT_TRUE(ended) << "still running " << kExitTimeout.count() << " ms later";
    EXPECT_TRUE(demo->process().status().exited) << describe(demo->process().status());
    EXPECT_EQ(demo->process().status().code, 0);
    EXPECT_TRUE(x->waitForNoWindow(kTitle, kExitTimeout));
}

INSTANTIATE_TEST_SUITE_P(Shell, QuitTest, ::testing::Values(Quit::HoldQ, Quit::CloseRequest),
                         [](const ::testing::TestParamInfo<Quit>& info) {
                             return info.param == Quit::HoldQ ? "HoldQ" : "CloseRequest";
                         });

} // namespace
} // namespace e2e
