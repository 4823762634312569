// F12 in the Windows program with the Direct3D 9 driver: the PNG it writes
// into its folder shows what the window shows, and is never black.

#include <cstdio>
#include <sstream>
#include <string>

#include "TessaraProcess.h"
#include "WindowsFixture.h"

namespace e2e {
namespace windows {
namespace {

// Trees and grass at the near left, far from both emitters and all models.
const Region kQuietCorner{40, 420, 330, 560};

// The name the program printed for its screenshot; empty until it has.
std::string printedScreenshot(const std::string& output)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("tessara-", 0) == 0 && line.size() > 4 &&
            line.compare(line.size() - 4, 4, ".png") == 0)
            return line;
    }
    return std::string();
}

TEST_F(WindowsDemoTest, F12WritesThePictureTheWindowShows)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture scene = waitForScene("scene");
    ASSERT_EQ(sceneProblem(scene), "");

    ASSERT_TRUE(x->tapKey("F12"));
    std::string name;
    const bool printed = waitUntil(
        [&] { return !(name = printedScreenshot(demo->standardOutput())).empty(); },
        kPictureTimeout, Milliseconds(50));
    const Picture window = shoot("window");
    ASSERT_TRUE(printed) << "no screenshot name on stdout:\n" << demo->standardOutput();

    const std::string path = packageFolder() + "/" + name;
    const Picture written = loadImage(path);
    std::remove(path.c_str());
    ASSERT_FALSE(written.empty()) << path;
    savePng(written, shotsFolder() + "/" + testName() + "-written.png");
    ASSERT_EQ(written.width, window.width);
    ASSERT_EQ(written.height, window.height);
    EXPECT_LT(blackFraction(written, written.whole()), 0.5) << "the screenshot is black";
    EXPECT_EQ(sceneProblem(written), "") << "the screenshot is no frame of the scene";
    EXPECT_LT(meanDifference(crop(written, kHelpArea), crop(window, kHelpArea)), 2.0);
    EXPECT_LT(meanDifference(crop(written, kQuietCorner), crop(window, kQuietCorner)), 3.0);
}

} // namespace
} // namespace windows
} // namespace e2e
