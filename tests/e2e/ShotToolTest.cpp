// The screenshot tool of the run command, run as the command runs it.

#include "DemoFixture.h"

#include <filesystem>

namespace e2e {
namespace {

TEST_F(DemoTest, ShotToolWritesTheWindowsPictureAsPng)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const std::string out = logsFolder() + "/" + testName() + "-tool.png";
    std::filesystem::remove(out);

    const std::string display = server->display();
    ChildProcess tool;
    ASSERT_TRUE(tool.start(shotToolPath(), {out, "--wait-ms", "500"}, "",
                           environmentWith("DISPLAY", &display), "",
                           logsFolder() + "/" + testName() + ".tool.stderr"))
        << tool.error();
    ASSERT_TRUE(tool.waitForExit(kWindowTimeout + kPictureTimeout));
    ASSERT_TRUE(tool.status().exited);
    ASSERT_EQ(tool.status().code, 0) << readFile(logsFolder() + "/" + testName() + ".tool.stderr");

    const Picture written = loadImage(out);
    ASSERT_FALSE(written.empty()) << out << " is not a readable picture";
    EXPECT_EQ(written.width, 800);
    EXPECT_EQ(written.height, 600);
    // The tool waited while the program ran: a drawn frame with the HUD.
    EXPECT_EQ(countPixels(written, written.whole(), kUnpainted), 0);
    EXPECT_EQ(rowBands(written, Region{0, 0, 200, 150}, kWhite).size(), 4u);
}

// The failures say what went wrong and leave no picture behind.
struct ShotFailure
{
    const char* name;
    bool withDisplay;         // DISPLAY names this test's (empty) server
    const char* message;      // part of what the tool writes to stderr
};

void PrintTo(const ShotFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class ShotToolFailureTest : public DemoTest, public ::testing::WithParamInterface<ShotFailure>
{
};

TEST_P(ShotToolFailureTest, ExitsNonZeroWithAClearMessage)
{
    const std::string out = logsFolder() + "/" + testName() + "-never.png";
    std::filesystem::remove(out);
    const std::string errPath = logsFolder() + "/" + testName() + ".tool.stderr";

    const std::string display = server->display();
    ChildProcess tool;
    ASSERT_TRUE(tool.start(shotToolPath(), {out, "--timeout-ms", "300", "--wait-ms", "0"}, "",
                           environmentWith("DISPLAY", GetParam().withDisplay ? &display : nullptr),
                           "", errPath))
        << tool.error();
    ASSERT_TRUE(tool.waitForExit(kExitTimeout));
    EXPECT_TRUE(tool.status().exited);
    EXPECT_NE(tool.status().code, 0);
    EXPECT_NE(readFile(errPath).find(GetParam().message), std::string::npos) << readFile(errPath);
    EXPECT_FALSE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Shot, ShotToolFailureTest,
    ::testing::Values(ShotFailure{"NoWindow", true, "no window titled \"Tessara Demo\""},
                      ShotFailure{"NoDisplay", false, "DISPLAY is not set"}),
    [](const ::testing::TestParamInfo<ShotFailure>& info) { return info.param.name; });

} // namespace
} // namespace e2e
