// The paths named on the command line are checked before the window opens,
// each failure in one line with the option, the path and the reason.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/OptionPaths.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

// Builds a folder with one example of each kind of path, then runs checkOptionPaths on a table of
// option and path pairs. Each row starts from a fresh CommandLine with one path set, so its
// verdict and message come from that path alone.
TEST(OptionPaths, SayWhatIsWrongWithEachPath)
{
    const std::string folder = testFile("option_paths");
    // Links or a fifo left by an interrupted run would make create_symlink throw and mkfifo fail.
    fs::remove_all(folder);
    fs::create_directories(folder + "/shots");
    std::ofstream(folder + "/file") << "x";
    std::ofstream(folder + "/readonly.csv") << "x";
    chmod((folder + "/readonly.csv").c_str(), 0444);
    // Link targets are relative to the link's own folder and need not exist yet, so loop-a and
    // loop-b lead to each other.
    fs::create_symlink("loop-b", folder + "/loop-a");
    fs::create_symlink("loop-a", folder + "/loop-b");
    fs::create_symlink("nowhere", folder + "/dangling");
    // Opening a fifo for writing normally blocks until a reader comes, so a check that did so
    // would hang here.
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0644), 0);

    struct Case
    {
        const char* option;
        std::string path;
        const char* reason;  // null: accepted
    };
    // The verdict depends on the option: dangling is refused for --data but accepted for --csv.
    const Case cases[] = {
        {"--data", folder + "/missing", "no such file or folder"},
        {"--data", folder + "/dangling", "no such file or folder"},
        {"--data", folder + "/file", "not a folder"},
        {"--data", folder + "/file/below", "not a folder"},
        {"--data", folder + "/loop-a", "too many levels of symbolic links"},
        {"--data", folder + "/shots", nullptr},
        {"--screenshots", folder + "/missing", "no such file or folder"},
        {"--screenshots", folder + "/file", "not a folder"},
        {"--screenshots", folder + "/shots", nullptr},
        {"--csv", folder + "/shots", "is a folder"},
        {"--csv", folder + "/fifo", "not a regular file"},
        {"--csv", folder + "/readonly.csv", "is read-only"},
        {"--csv", folder + "/missing/frames.csv", "no such file or folder"},
        {"--csv", folder + "/loop-a", "too many levels of symbolic links"},
        {"--csv", folder + "/file", nullptr},
        {"--csv", folder + "/new.csv", nullptr},
        {"--csv", folder + "/dangling", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.option) + " " + c.path);
        CommandLine options;
        // The conditional below yields the chosen field itself, so one assignment fills it;
        // --screenshots takes the last branch.
        const std::string option = c.option;
        (option == "--data" ? options.dataFolder : option == "--csv" ? options.csvPath : options.screenshotFolder) =
            c.path;
        options.dataFolderGiven = option == "--data";
        options.benchmark = option == "--csv";
        std::string error;
        const bool accepted = checkOptionPaths(options, error);
        EXPECT_EQ(accepted, c.reason == nullptr) << error;
        if (!c.reason)
            continue;
        // With position 0, rfind matches only at the start, making this a prefix test.
        EXPECT_EQ(error.rfind(option + " " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // Checking writes nothing.
    EXPECT_FALSE(fs::exists(folder + "/new.csv"));
    // Opening dangling for writing would create its target, nowhere.
    EXPECT_FALSE(fs::exists(folder + "/nowhere"));
    fs::remove_all(folder);
}
