// Without an X server the program cannot make a device: it must end with
// status 1 and say nothing itself (the engine's own lines are the engine's).

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "TessaraProcess.h"

namespace e2e {
namespace {

const Milliseconds kExitTimeout(20000);

// A display number no X server on this machine uses: no socket, no lock.
std::string unusedDisplay()
{
    for (int number = 917;; ++number)
    {
        struct stat ignored;
        const std::string n = std::to_string(number);
        if (stat(("/tmp/.X11-unix/X" + n).c_str(), &ignored) != 0 &&
            stat(("/tmp/.X" + n + "-lock").c_str(), &ignored) != 0)
            return ":" + n;
    }
}

enum class NoServer
{
    DisplayUnset,
    DisplayNobodyServes,
};

void PrintTo(NoServer noServer, std::ostream* out)
{
    *out << (noServer == NoServer::DisplayUnset ? "DISPLAY unset" : "DISPLAY names no server");
}

class NoDisplayTest : public ::testing::TestWithParam<NoServer>
{
};

TEST_P(NoDisplayTest, ExitsWithStatusOneAndPrintsNothingOfItsOwn)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';

    TessaraProcess demo(name);
    const std::string display = unusedDisplay();
    ASSERT_TRUE(demo.start(GetParam() == NoServer::DisplayUnset ? nullptr : &display))
        << demo.process().error();
    ASSERT_TRUE(demo.process().waitForExit(kExitTimeout))
        << "still running " << kExitTimeout.count() << " ms without a display";

    EXPECT_TRUE(demo.process().status().exited) << describe(demo.process().status());
    EXPECT_EQ(demo.process().status().code, 1);
    for (const std::string& line : linesNotFromTheEngine(demo.standardOutput()))
        ADD_FAILURE() << "the program wrote to stdout: \"" << line << "\"";
    for (const std::string& line : linesNotFromTheEngine(demo.standardError()))
        ADD_FAILURE() << "the program wrote to stderr: \"" << line << "\"";
}

INSTANTIATE_TEST_SUITE_P(Shell, NoDisplayTest,
                         ::testing::Values(NoServer::DisplayUnset, NoServer::DisplayNobodyServes),
                         [](const ::testing::TestParamInfo<NoServer>& info) {
                             return info.param == NoServer::DisplayUnset ? "DisplayUnset"
                                                                         : "DisplayNobodyServes";
                         });

// The filter itself: it must keep every line that is not the engine's, so
// that a stray message of the program cannot hide among the engine's.
TEST(EngineLineFilter, KeepsEverythingButTheEnginesStartUpLines)
{
    const std::string engine =
        "Irrlicht Engine version 1.8.5\n"
        "Error: Need running XServer to start Irrlicht Engine.\n"
        "Could not open display, set DISPLAY variable\n"
        "Could not open display: :917\n";
    EXPECT_TRUE(linesNotFromTheEngine(engine).empty());

    const std::vector<std::string> own =
        linesNotFromTheEngine(engine + "invalid file\n\nLinux\nno device\n");
    EXPECT_EQ(own, (std::vector<std::string>{"invalid file", "", "Linux", "no device"}));
}

} // namespace
} // namespace e2e
