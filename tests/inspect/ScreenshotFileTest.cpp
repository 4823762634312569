// F12's file and the benchmark's CSV go only where an output may go: a
// screenshot never writes over a name already taken, not even through a
// link, and a failure says why.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NullDevice.h"
#include "inspect/BenchmarkReport.h"
#include "inspect/Screenshot.h"
#include "TestFolder.h"

using namespace irr;
namespace fs = std::filesystem;

namespace {

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string folderFor(const char* what)
{
    const std::string folder = testFile(what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The screenshot names (no suffix) of this second and the next two: one of
// them is what a call made now chooses first.
std::set<std::string> namesOfTheNextSeconds()
{
    std::set<std::string> names;
    const std::time_t now = std::time(nullptr);
    for (std::time_t second = now; second <= now + 2; ++second)
    {
        std::tm local{};
        localtime_r(&second, &local);
        names.insert(screenshotName(local, 0));
    }
    return names;
}

} // namespace

TEST(ScreenshotFile, NeverWritesOverATakenNameNorThroughALink)
{
    const std::string folder = folderFor("shot_links");
    fs::create_directory(folder + "/elsewhere");
    int n = 0;
    for (const std::string& name : namesOfTheNextSeconds())
    {
        // A link that leads nowhere yet, and a folder.
        if (n++ % 2 == 0)
            fs::create_symlink("elsewhere/made-through-" + name, folder + "/" + name);
        else
            fs::create_directory(folder + "/" + name);
    }
    NullDevice null;
    video::IImage* image = null.driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 4));
    image->fill(video::SColor(255, 10, 200, 30));
    ::testing::internal::CaptureStdout();
    const bool saved = saveScreenshot(null.driver, image, folder);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    image->drop();
    ASSERT_TRUE(saved);

    EXPECT_TRUE(fs::is_empty(folder + "/elsewhere")) << "written through a link";
    ASSERT_FALSE(printed.empty());
    const std::string path = printed.substr(0, printed.size() - 1);
    EXPECT_EQ(path.rfind(folder + "/tessara-", 0), 0u) << path;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << path;
    EXPECT_EQ(readWhole(path).substr(1, 3), "PNG");
    fs::remove_all(folder);
}

// A screenshot that cannot be written says where and why.
TEST(ScreenshotFile, AFailureGivesTheReason)
{
    const std::string folder = folderFor("shot_gone") + "/removed";
    NullDevice null;
    video::IImage* image = null.driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 4));
    ::testing::internal::CaptureStderr();
    const bool saved = saveScreenshot(null.driver, image, folder);
    const std::string said = ::testing::internal::GetCapturedStderr();
    image->drop();
    EXPECT_FALSE(saved);
    EXPECT_EQ(said.rfind("tessara: cannot write screenshot " + folder + "/tessara-", 0), 0u) << said;
    EXPECT_NE(said.find(": folder " + folder + ": no such file or folder\n"), std::string::npos) << said;
    fs::remove_all(folder + "/..");
}

// The CSV goes only to a new name or a writable regular file (through a
// link, the file it leads to) and says why it does not.
TEST(ScreenshotFile, TheCsvFollowsTheSameRules)
{
    const std::string folder = folderFor("csv_rules");
    fs::create_directory(folder + "/folder");
    std::ofstream(folder + "/readonly.csv") << "kept";
    chmod((folder + "/readonly.csv").c_str(), 0444);
    std::ofstream(folder + "/target.csv") << "old";
    fs::create_symlink("target.csv", folder + "/link.csv");
    const std::vector<BenchmarkLeg> legs = {{"hm1 polygon", {FrameSample()}}};

    std::string error;
    EXPECT_FALSE(writeBenchmarkCsv(folder + "/folder", legs, error));
    EXPECT_EQ(error, "cannot write " + folder + "/folder: is a folder");
    EXPECT_TRUE(fs::is_directory(folder + "/folder"));
    EXPECT_FALSE(writeBenchmarkCsv(folder + "/readonly.csv", legs, error));
    EXPECT_EQ(error, "cannot write " + folder + "/readonly.csv: is read-only");
    EXPECT_EQ(readWhole(folder + "/readonly.csv"), "kept");

    ASSERT_TRUE(writeBenchmarkCsv(folder + "/link.csv", legs, error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder + "/link.csv"));
    EXPECT_EQ(readWhole(folder + "/target.csv").rfind("leg,frame,", 0), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
    fs::remove_all(folder);
}
