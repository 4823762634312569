#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "SceneFixtures.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

ParseResult parse(std::vector<const char*> args, CommandLine& options, std::string& error)
{
    args.insert(args.begin(), "tessara");
    return parseCommandLine(int(args.size()), args.data(), options, error);
}

} // namespace

TEST(CommandLine, NoOptionsKeepsTheDefaults)
{
    CommandLine options;
    std::string error;
    EXPECT_EQ(parse({}, options, error), ParseResult::Run);
    EXPECT_EQ(options.dataFolder, "data");
    EXPECT_FALSE(options.benchmark);
    EXPECT_EQ(options.benchmarkFrames, 600);
    EXPECT_TRUE(options.csvPath.empty());
}

TEST(CommandLine, AcceptsEachOption)
{
    CommandLine options;
    std::string error;
    ASSERT_EQ(parse({"--data", "mine", "--benchmark", "--frames", "12", "--csv", "f.csv",
                     "--screenshots", "shots"},
                    options, error),
              ParseResult::Run)
        << error;
    EXPECT_EQ(options.dataFolder, "mine");
    EXPECT_TRUE(options.benchmark);
    EXPECT_EQ(options.benchmarkFrames, 12);
    EXPECT_EQ(options.csvPath, "f.csv");
    EXPECT_EQ(options.screenshotFolder, "shots");
}

TEST(CommandLine, HelpWinsOverEverythingBeforeIt)
{
    CommandLine options;
    std::string error;
    EXPECT_EQ(parse({"--data", "x", "--help"}, options, error), ParseResult::Help);
}

TEST(CommandLine, RefusesWrongUsage)
{
    const std::vector<std::vector<const char*>> cases = {
        {"--nonsense"},
        {"data"},
        {"--data"},
        {"--benchmark", "--frames"},
        {"--benchmark", "--frames", "abc"},
        {"--benchmark", "--frames", "16x"},
        {"--benchmark", "--frames", "0"},
        {"--benchmark", "--frames", "-5"},
        {"--benchmark", "--frames", "99999999999999999999"},
        {"--frames", "10"},
        {"--csv", "out.csv"},
    };
    for (const auto& args : cases)
    {
        CommandLine options;
        std::string error;
        EXPECT_EQ(parse(args, options, error), ParseResult::UsageError) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// A folder named with --data is checked whatever its spelling, the default
// spelt out included; the default left alone is not.
TEST(CommandLine, ChecksTheDataFolderWhenOneIsGiven)
{
    const ScopedWorkingDirectory dir;  // holds no data/ until a case makes it
    struct Case
    {
        const char* name;
        std::vector<const char*> args;
        bool makeFolder, makeFile;
        bool accepted;
    };
    const Case cases[] = {
        {"default, no folder", {}, false, false, true},
        {"data, no folder", {"--data", "data"}, false, false, false},
        {"./data, no folder", {"--data", "./data"}, false, false, false},
        {"data/, no folder", {"--data", "data/"}, false, false, false},
        {"data, a file", {"--data", "data"}, false, true, false},
        {"data, a folder", {"--data", "data"}, true, false, true},
        {"./data, a folder", {"--data", "./data"}, true, false, true},
        {"empty name", {"--data", ""}, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("data");
        if (c.makeFolder)
            std::filesystem::create_directory("data");
        if (c.makeFile)
        {
            FILE* file = std::fopen("data", "w");
            ASSERT_NE(file, nullptr);
            std::fclose(file);
        }
        CommandLine options;
        std::string error;
        ASSERT_EQ(parse(c.args, options, error), ParseResult::Run) << error;
        EXPECT_EQ(checkDataFolder(options, error), c.accepted);
        if (!c.accepted)
        {
            EXPECT_NE(error.find(std::string("--data ") + c.args[1] + ": not a folder"), std::string::npos)
                << error;
        }
    }
}
