// The paths on the command line are checked before the window opens: a
// benchmark with a CSV it could not write stops at once, not minutes
// later; a screenshot that cannot be written says why.

#include "DemoFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Deadline.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Runs the program with paths it cannot use and compares what it writes to standard error. One
// test passes bad paths at start-up and expects exit status 1 with a single exact message. The
// other starts with a good screenshot folder, deletes it while the demo runs and then asks for a
// screenshot. Both work in a folder named after the running test, so neither disturbs the other's
// files.
class OptionPathsTest : public DemoTest
{
protected:
    std::string folder() const { return logsFolder() + "/" + testName() + "-paths"; }
};

} // namespace

TEST_F(OptionPathsTest, RefusesUnusablePathsBeforeTheWindowOpens)
{
    const std::string here = folder();
    // Leftovers of an aborted run must go first: create_symlink throws if the link already exists.
    fs::remove_all(here);
    fs::create_directories(here + "/folder");
    std::ofstream(here + "/file") << "x";
    std::ofstream(here + "/readonly.csv") << "kept";
    chmod((here + "/readonly.csv").c_str(), 0444);
    // Each link's target is the other link, relative to their own folder, so resolving either one
    // never reaches a file.
    fs::create_symlink("loop-b", here + "/loop-a");
    fs::create_symlink("loop-a", here + "/loop-b");

    struct Case
    {
        std::vector<std::string> args;
        std::string line;  // the whole of standard error
    };
    const Case cases[] = {
        {{"--benchmark", "--frames", "2", "--csv", here + "/folder"},
         "tessara: --csv " + here + "/folder: cannot write the file: is a folder\n"},
        {{"--benchmark", "--frames", "2", "--csv", here + "/readonly.csv"},
         "tessara: --csv " + here + "/readonly.csv: cannot write the file: is read-only\n"},
        {{"--benchmark", "--frames", "2", "--csv", here + "/missing/frames.csv"},
         "tessara: --csv " + here + "/missing/frames.csv: cannot write the file: folder " + here +
             "/missing: no such file or folder\n"},
        {{"--screenshots", here + "/file"}, "tessara: --screenshots " + here + "/file: not a folder\n"},
        {{"--screenshots", here + "/missing"}, "tessara: --screenshots " + here + "/missing: no such file or folder\n"},
        {{"--data", here + "/missing"}, "tessara: --data " + here + "/missing: no such file or folder\n"},
        {{"--data", here + "/loop-a"}, "tessara: --data " + here + "/loop-a: too many levels of symbolic links\n"},
        {{"--data", here + "/file"}, "tessara: --data " + here + "/file: not a folder\n"},
    };
    // A working display is passed, so a refusal comes from the path and not from a missing X
    // server.
    const std::string display = server->display();
    int run = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // The eight cases get the suffixes -0 to -7, which keeps their process names apart.
        TessaraProcess program(testName() + "-" + std::to_string(run++));
        ASSERT_TRUE(program.start(&display, programFolder(), c.args));
        ASSERT_TRUE(program.process().waitForExit(kExitTimeout)) << "still running";
        EXPECT_TRUE(program.process().status().exited);
        EXPECT_EQ(program.process().status().code, 1);
        EXPECT_EQ(program.standardError(), c.line);
        EXPECT_EQ(program.standardOutput().find("benchmark:"), std::string::npos) << "the benchmark started";
    }
    // The refusals must leave the disk as it was: nothing created inside the folder, and the old
    // text still in the CSV.
    EXPECT_TRUE(fs::is_empty(here + "/folder"));
    std::ifstream readonly(here + "/readonly.csv");
    std::string kept;
    std::getline(readonly, kept);
    EXPECT_EQ(kept, "kept");
    fs::remove_all(here);
}

TEST_F(OptionPathsTest, AScreenshotThatCannotBeWrittenSaysWhy)
{
    const std::string shots = folder();
    fs::remove_all(shots);
    fs::create_directories(shots);
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--screenshots", shots}));
    waitForFirstFrame("first");
    // Only now, after the first frame: a folder missing at the start would be refused before any
    // window opened.
    fs::remove_all(shots);

    ASSERT_TRUE(x->tapKey("F12"));
    const std::string start = "tessara: cannot write screenshot " + shots + "/tessara-";
    const std::string reason = ": folder " + shots + ": no such file or folder\n";
    std::string err;
    // The demo is still running, so its output is polled until the message arrives. The file name
    // after "tessara-" is not known here, so the reason is searched for from where the start was
    // found.
    const bool said = waitUntil(
        [&] {
            err = demo->standardError();
            const size_t at = err.find(start);
            return at != std::string::npos && err.find(reason, at) != std::string::npos;
        },
        kPictureTimeout, Milliseconds(50));
    EXPECT_TRUE(said) << err;
    EXPECT_FALSE(fs::exists(shots));
}

} // namespace e2e
