/*
 * Gives each Windows test its own X server and session, runs the program there, and judges whether
 * a grabbed picture is a finished frame. SetUp readies the wine prefix before the display, and
 * startDemo has to succeed before the grabbing and key methods have a window to work on. Those
 * methods share the session, the window id and the test's name, which also names the saved
 * pictures.
 */
#include "WindowsFixture.h"

#include "TessaraProcess.h"

namespace e2e {
namespace windows {

std::string sceneProblem(const Picture& picture)
{
    if (picture.empty())
        return "no picture";
    // SetUp paints the screen behind the window in this colour, so a single leftover pixel proves
    // an unfinished frame. It is tested before the HUD, so that a half-drawn window is reported as
    // such and not as missing text.
    if (countPixels(picture, picture.whole(), kUnpainted) != 0)
        return "part of the window is not drawn";
    const size_t status = rowBands(picture, kStatusArea, kWhite).size();
    const size_t help = rowBands(picture, kHelpArea, kWhite).size();
    if (status != size_t(kStatusLines) || help != size_t(kHelpLines))
        return "the HUD shows " + std::to_string(status) + " status and " + std::to_string(help) +
               " help lines";
    // The limits themselves pass: 0.3 black with 50 colours is a scene. The message cuts the
    // percentage down, so a share of 0.305 fails but reads as 30% black.
    const double black = blackFraction(picture, kScene);
    const int colours = distinctColours(picture, kScene);
    if (black > 0.3 || colours < 50)
        return "no scene: " + std::to_string(int(black * 100)) + "% black, " +
               std::to_string(colours) + " colours";
    return "";
}

std::string WindowsDemoTest::testName()
{
    // GoogleTest returns null here when no test is running, so call this only from a test, SetUp
    // or TearDown. Parameterised names contain slashes, which would act as folders in a path:
    // A/B.C/0 becomes A_B.C_0.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

void WindowsDemoTest::SetUp()
{
    const std::string prefixError = preparePrefix();
    ASSERT_EQ(prefixError, "");
    server.reset(new Xvfb(logsFolder() + "/" + testName() + ".xvfb.log"));
    ASSERT_TRUE(server->started()) << server->error();
    x.reset(new XSession(server->display()));
    ASSERT_TRUE(x->connected() && x->error().empty()) << x->error();
    x->paintBackground(kUnpainted);
}

// GoogleTest also calls this after a failed assertion in SetUp, when some of these pointers are
// still null; resetting those does nothing.
void WindowsDemoTest::TearDown()
{
    // The program and the rest of wine before the X server: the prefix's
    // desktop process must not outlive the display it was started on.
    demo.reset();
    endWine();
    x.reset();
    server.reset();
}

void WindowsDemoTest::startDemo(const std::string& extraOverrides)
{
    demo.reset(new WindowsProgram(testName()));
    ASSERT_TRUE(demo->start(server->display(), extraOverrides)) << demo->process().error();
    // The wait also ends when the program exits, so a crash at startup doesn't use up the whole
    // timeout. A true result therefore leaves two cases, which the later check of window tells
    // apart.
    const bool settled = waitUntil(
        [&] { return (window = x->findWindow(kTitle)) != 0 || !demo->process().running(); },
        kWindowTimeout, Milliseconds(50));
    if (!settled)
    {
        std::string titles;
        for (const std::string& title : x->windowTitles())
            titles += " \"" + title + "\"";
        FAIL() << "no window titled \"" << kTitle << "\" within " << kWindowTimeout.count()
               << " ms; windows with a title:" << (titles.empty() ? " none" : titles);
    }
    ASSERT_NE(window, 0u) << "the program ended before its window appeared, with "
                          << describe(demo->process().status()) << "; stdout:\n"
                          << demo->standardOutput();
    ASSERT_TRUE(x->focus(window)) << "the window did not take the keyboard focus";
}

Picture WindowsDemoTest::shoot(const std::string& label)
{
    const Picture picture = x->grab(window);
    if (!picture.empty())
        savePng(picture, shotsFolder() + "/" + testName() + "-" + label + ".png");
    return picture;
}

// A timeout is not reported here: the returned picture may fail the condition or be empty, so
// callers must check it again.
Picture WindowsDemoTest::waitForPicture(const std::string& label,
                                        const std::function<bool(const Picture&)>& condition)
{
    const Picture picture = x->grabWhen(window, condition, kPictureTimeout);
    if (!picture.empty())
        savePng(picture, shotsFolder() + "/" + testName() + "-" + label + ".png");
    return picture;
}

Picture WindowsDemoTest::waitForScene(const std::string& label)
{
    return waitForPicture(label, [](const Picture& p) { return sceneProblem(p).empty(); });
}

bool WindowsDemoTest::quitWithQ()
{
    if (!x->pressKey("q"))
        return false;
    // The key stays down during the wait and is released after a timeout too, so it is not left
    // pressed on the display.
    const bool ended = demo->process().waitForExit(kExitTimeout);
    x->releaseKey("q");
    return ended;
}

} // namespace windows
} // namespace e2e
