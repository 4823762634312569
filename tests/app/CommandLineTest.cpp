#include <gtest/gtest.h>

#include "app/CommandLine.h"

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
