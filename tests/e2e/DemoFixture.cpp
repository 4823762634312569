/*
 * Runs each end-to-end test on a private X server: the display comes up first, then a connection
 * that paints the screen, and the program only when the test calls for it. Keys go out and
 * pictures come back through that connection, while the program's own count of presented frames
 * tells how far it has got. The picture waits give back their last picture without failing the
 * test, so a caller has to check what it received.
 */
#include "DemoFixture.h"

namespace e2e {

// A parameterised test has slashes in both names, which would read as folders in a path:
// "Files/TargetTextureTest" becomes "Files_TargetTextureTest".
std::string DemoTest::testName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

void DemoTest::SetUp()
{
    server.reset(new Xvfb(logsFolder() + "/" + testName() + ".xvfb.log"));
    ASSERT_TRUE(server->started()) << server->error();
    x.reset(new XSession(server->display()));
    ASSERT_TRUE(x->connected() && x->error().empty()) << x->error();
    // Has to precede the program's start, as waitForFirstFrame() takes leftover pixels of this
    // colour for undrawn ones.
    x->paintBackground(kUnpainted);
}

void DemoTest::TearDown()
{
    // The program before its X server, so it never sees the server vanish.
    demo.reset();
    x.reset();
    server.reset();
}

void DemoTest::startDemo(const std::string& folder, const std::vector<std::string>& args,
                         const std::string& program)
{
    demo.reset(new TessaraProcess(testName()));
    const std::string display = server->display();
    ASSERT_TRUE(demo->start(&display, folder, args, program)) << demo->process().error();
    // The program's exit also ends the wait, so an early death is reported at once with its status
    // instead of after the full timeout; window is then still 0.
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
                          << demo->standardOutput() << "stderr:\n"
                          << demo->standardError();
    ASSERT_TRUE(x->focus(window)) << "the window did not take the keyboard focus";
}

Picture DemoTest::shoot(const std::string& label)
{
    const Picture picture = x->grab(window);
    if (!picture.empty())
        savePng(picture, shotsFolder() + "/" + testName() + "-" + label + ".png");
    return picture;
}

Picture DemoTest::waitForPicture(const std::string& label,
                                 const std::function<bool(const Picture&)>& condition)
{
    const Picture picture = x->grabWhen(window, condition, kPictureTimeout);
    if (!picture.empty())
        savePng(picture, shotsFolder() + "/" + testName() + "-" + label + ".png");
    return picture;
}

Picture DemoTest::waitForFirstFrame(const std::string& label)
{
    return waitForPicture(label, [](const Picture& p) {
        return countPixels(p, p.whole(), kUnpainted) == 0;
    });
}

Picture DemoTest::toVoxelMode(const std::string& label, const Picture& polygons)
{
    const Region terrain{0, 150, 800, 500};
    EXPECT_TRUE(x->tapKey("r"));
    // The change alone would also accept a black frame, hence the second condition on the
    // terrain's rows.
    return waitForPicture(label, [&](const Picture& p) {
        return changedFraction(polygons, p, kPixelTolerance) > 0.5 && blackFraction(p, terrain) < 0.05;
    });
}

void DemoTest::waitForFrames(int count, const std::string& after)
{
    const int from = demo->framesPresented();
    // The allowance grows with the count: 180 frames get 20000 + 100 * 180 = 38000 ms.
    const Milliseconds timeout = kFrameTimeout + kTimePerFrame * count;
    const bool drawn = demo->waitForFrames(count, timeout);
    ASSERT_TRUE(demo->process().running())
        << "the program ended after " << after << ": " << describe(demo->process().status());
    ASSERT_TRUE(drawn) << "no " << count << " frames within " << timeout.count() << " ms after "
                       << after << " (frame " << from << ", then " << demo->framesPresented() << ")";
}

// Stillness is counted in presented frames, not in time, so a stalled program does not pass for a
// still picture. Any differing pixel in the region restarts the count: with quietFrames 60 and a
// change noticed at frame 130, the wait ends at frame 190 at the earliest.
Picture DemoTest::waitForStillness(const std::string& label, Region region, int quietFrames)
{
    Picture held = x->grab(window);
    int heldSince = demo->framesPresented();
    return waitForPicture(label, [&](const Picture& p) {
        if (held.empty() || !sameIn(held, p, region))
        {
            held = p;
            heldSince = demo->framesPresented();
            return false;
        }
        return demo->framesPresented() - heldSince >= quietFrames;
    });
}

void expectUsageRefusal(const std::vector<std::string>& args, const std::string& reason,
                        std::string& error)
{
    TessaraProcess demo(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(demo.start(nullptr, programFolder(), args)) << demo.process().error();
    ASSERT_TRUE(demo.process().waitForExit(kExitTimeout));
    const auto status = demo.process().status();
    EXPECT_TRUE(status.exited && status.code == 2) << describe(status);
    error = demo.standardError();
    // Without a newline, npos + 1 wraps to 0 and the empty string fails the comparison.
    EXPECT_EQ(error.substr(0, error.find('\n') + 1), "tessara: " + reason + "\n");
    EXPECT_NE(error.find("\nusage: tessara"), std::string::npos) << error;
}

} // namespace e2e
