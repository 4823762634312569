// Starting the program on a fresh X server that resets when its last client
// leaves (a bare Xvfb, as a user starts one by hand). The program must be
// that server's only client until its window is up: this test connects
// only once the engine has said which renderer it runs, so a display
// connection opened and closed during start-up resets the server under the
// program's next connection attempt. Ten starts, ten windows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoFixture.h"

namespace e2e {
namespace {

TEST(StartUp, TenStartsOnAFreshResettingXServerAllShowTheWindow)
{
    const int starts = 10;
    for (int i = 0; i < starts; ++i)
    {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        const std::string name = "StartUp.Fresh" + std::to_string(i + 1);
        Xvfb server(logsFolder() + "/" + name + ".xvfb.log", 1024, 768, Milliseconds(30000),
                    /*resetWhenIdle=*/true);
        ASSERT_TRUE(server.started()) << server.error();
        const std::string display = server.display();
        TessaraProcess demo(name);
        ASSERT_TRUE(demo.start(&display)) << demo.process().error();

        const bool settled = waitUntil(
            [&] {
                return demo.standardOutput().find("Using renderer:") != std::string::npos ||
                       !demo.process().running();
            },
            kWindowTimeout, Milliseconds(20));
        ASSERT_TRUE(settled) << "no renderer named within " << kWindowTimeout.count() << " ms";
        ASSERT_TRUE(demo.process().running())
            << "ended during start-up with " << describe(demo.process().status())
            << "; stdout:\n" << demo.standardOutput() << "stderr:\n" << demo.standardError();

        XSession x(display);
        ASSERT_TRUE(x.connected()) << x.error();
        EXPECT_NE(x.waitForWindow(kTitle, kWindowTimeout), 0u) << "no window";
        EXPECT_TRUE(demo.process().running()) << describe(demo.process().status());
        demo.process().stop();
    }
}

} // namespace
} // namespace e2e
