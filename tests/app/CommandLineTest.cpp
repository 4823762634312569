/*
 * Checks how the program's arguments turn into a CommandLine, mostly through tables that pair an
 * argument list with the expected outcome. Each list goes through parse, which adds a program name
 * and calls parseCommandLine; the ParseResult then decides whether the test reads the filled
 * options or the error text. Options and error are made anew for each parse, so no row sees values
 * left by another. One test goes a step further: it runs checkOptionPaths on the parsed options,
 * with a file or folder made on disk to match the row.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/OptionPaths.h"
#include "SceneFixtures.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Takes the list by value, because the insert below changes it: the caller's row stays as written
// and can still be traced or indexed afterwards. The pointers are only borrowed, which string
// literals allow.
ParseResult parse(std::vector<const char*> args, CommandLine& options, std::string& error)
{
    // argv holds the program's name at index 0, so {"--data", "x"} is passed on as three entries
    // with a count of 3. Without the name, a row's first argument would sit in that place.
    args.insert(args.begin(), "tessara");
    return parseCommandLine(int(args.size()), args.data(), options, error);
}

// The arguments as [one][two], for a trace that shows empty and spaced ones.
std::string bracketed(const std::vector<const char*>& args)
{
    std::string joined;
    // The first operand has to be a std::string, as two char pointers cannot be added.
    // {"--frames", ""} gives [--frames][], and an empty list gives an empty string.
    for (const char* arg : args)
        joined += std::string("[") + arg + "]";
    return joined;
}

} // namespace

// Parses the program's name alone, so the values read here are those a plain start of the program
// gets. A changed default has to be changed here too.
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

// Five options share one command line, four with a value and one flag, so a value taken by the
// wrong option would show. --frames and --csv need the --benchmark beside them: RefusesWrongUsage
// expects an error without it.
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

// The options before --help are well formed and would give Run by themselves; --help turns the
// result into Help. Faulty arguments before it, or further ones after it, are not covered here.
TEST(CommandLine, HelpWinsOverEverythingBeforeIt)
{
    CommandLine options;
    std::string error;
    EXPECT_EQ(parse({"--data", "x", "--help"}, options, error), ParseResult::Help);
}

TEST(CommandLine, RefusesWrongUsage)
{
    // The rows go from an unknown option and a bare word, through missing values, to frame counts
    // that are no number or out of range; the long row of nines does not even fit 64 bits. The
    // last two are well formed but lack the --benchmark they depend on.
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
        // Only the first argument is printed on a failure, so the rows that begin with --benchmark
        // look alike in the output. Indexing it requires that no row is empty.
        EXPECT_EQ(parse(args, options, error), ParseResult::UsageError) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// A folder named with --data is checked whatever its spelling, the default
// spelt out included; the default left alone is not.
TEST(CommandLine, ChecksTheDataFolderWhenOneIsGiven)
{
    // Has to come before the loop: remove_all there takes the relative path "data", and in the
    // folder the tests were started from it would delete whatever has that name.
    const ScopedWorkingDirectory dir;  // holds no data/ until a case makes it
    struct Case
    {
        const char* name;
        std::vector<const char*> args;
        // At most one of the two may be true in a row. With both, the folder would be made first
        // and opening a file of the same name for writing would then fail the test.
        bool makeFolder, makeFile;
        const char* reason;  // nullptr: accepted
    };
    // The first two rows have the same dataFolder, "data", and the same empty disk, yet only the
    // second is refused. The check therefore cannot decide by comparing the path with the default;
    // it has to know that the option was given.
    const Case cases[] = {
        {"default, no folder", {}, false, false, nullptr},
        {"data, no folder", {"--data", "data"}, false, false, "no such file or folder"},
        {"./data, no folder", {"--data", "./data"}, false, false, "no such file or folder"},
        {"data/, no folder", {"--data", "data/"}, false, false, "no such file or folder"},
        {"data, a file", {"--data", "data"}, false, true, "not a folder"},
        {"data, a folder", {"--data", "data"}, true, false, nullptr},
        {"./data, a folder", {"--data", "./data"}, true, false, nullptr},
    };
    for (const Case& c : cases)
    {
        // Uses the row's name rather than its arguments, since three rows pass the same --data
        // data and differ only in what is on disk.
        SCOPED_TRACE(c.name);
        // Clears what the row before left, be it a file or a folder, and does nothing when there
        // is none. Without it, the file made for "data, a file" would block the folder of the next
        // row.
        std::filesystem::remove_all("data");
        if (c.makeFolder)
            std::filesystem::create_directory("data");
        if (c.makeFile)
        {
            FILE* file = std::fopen("data", "w");
            ASSERT_NE(file, nullptr);
            // An empty file is enough, as only its kind matters. It is closed at once so that the
            // next row's remove_all does not meet an open file, which some platforms refuse to
            // delete.
            std::fclose(file);
        }
        CommandLine options;
        std::string error;
        // Parsing has to succeed even where the folder is missing or is a file: a bad path is not
        // a usage error, and is reported by checkOptionPaths afterwards.
        ASSERT_EQ(parse(c.args, options, error), ParseResult::Run) << error;
        EXPECT_EQ(checkOptionPaths(options, error), c.reason == nullptr) << error;
        if (c.reason)
        {
            // The message repeats the path as it was typed, for example "--data ./data: no such
            // file or folder". Index 1 exists because each row with a reason passes --data and a
            // value.
            EXPECT_EQ(error, std::string("--data ") + c.args[1] + ": " + c.reason);
        }
    }
}

// One rule for each kind of value: a number is decimal digits only, whole
// and in range; a path is never empty; an option with a value is given at
// most once. Flags may repeat.
TEST(CommandLine, NumbersPathsAndRepeatsFollowOneRuleEach)
{
    struct Case
    {
        std::vector<const char*> args;
        bool accepted;
        int frames;  // when accepted
    };
    // "064" must give 64, so a leading zero does not mean octal, which would give 52; "0x40" is
    // also 64 but is refused for its x. 1000000 and 1000001 stand on either side of the upper
    // limit. Repeating --data is refused even with the same value twice, while a second
    // --benchmark changes nothing.
    const Case cases[] = {
        {{"--benchmark", "--frames", "64"}, true, 64},
        {{"--benchmark", "--frames", "064"}, true, 64},
        {{"--benchmark", "--frames", "1000000"}, true, 1000000},
        {{"--benchmark", "--frames", " 64"}, false, 0},
        {{"--benchmark", "--frames", "+64"}, false, 0},
        {{"--benchmark", "--frames", "64 "}, false, 0},
        {{"--benchmark", "--frames", "\t64"}, false, 0},
        {{"--benchmark", "--frames", "6 4"}, false, 0},
        {{"--benchmark", "--frames", "64.0"}, false, 0},
        {{"--benchmark", "--frames", "0x40"}, false, 0},
        {{"--benchmark", "--frames", "1000001"}, false, 0},
        {{"--benchmark", "--frames", ""}, false, 0},
        {{"--benchmark", "--csv", ""}, false, 0},
        {{"--data", ""}, false, 0},
        {{"--screenshots", ""}, false, 0},
        {{"--data", "a", "--data", "b"}, false, 0},
        {{"--data", "a", "--data", "a"}, false, 0},
        {{"--screenshots", "a", "--screenshots", "b"}, false, 0},
        {{"--benchmark", "--csv", "a.csv", "--csv", "b.csv"}, false, 0},
        {{"--benchmark", "--frames", "5", "--frames", "6"}, false, 0},
        {{"--benchmark", "--benchmark", "--frames", "7"}, true, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(bracketed(c.args));
        CommandLine options;
        std::string error;
        const ParseResult result = parse(c.args, options, error);
        if (c.accepted)
        {
            EXPECT_EQ(result, ParseResult::Run) << error;
            EXPECT_EQ(options.benchmarkFrames, c.frames);
        }
        else
        {
            EXPECT_EQ(result, ParseResult::UsageError);
            EXPECT_FALSE(error.empty());
            // A usage error has to stay on one line, whatever the argument was.
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

// --size WxH: two whole numbers of digits only, at least 320 by 240, given
// once; --fullscreen is a flag and may repeat. The screen's bound is not
// the parser's: it is only known once the display is open.
TEST(CommandLine, SizeAndFullscreen)
{
    struct Case
    {
        std::vector<const char*> args;
        bool accepted;
        unsigned width, height;  // when accepted
        bool sizeGiven, fullscreen;
    };
    // 319x240 and 320x239 each miss the minimum by one on a single side, so both sides are tested
    // separately. "--size 800x600" gives the default's numbers but sets windowSizeGiven, which is
    // the only way to tell it from no option. The separator is one lower-case x, so "800X600" and
    // "800xx600" fail, and "0x320x0x240" is not read as two hexadecimal numbers.
    const Case cases[] = {
        {{}, true, 800, 600, false, false},
        {{"--size", "1024x768"}, true, 1024, 768, true, false},
        {{"--size", "320x240"}, true, 320, 240, true, false},
        {{"--size", "0640x0480"}, true, 640, 480, true, false},
        {{"--size", "3840x2160", "--fullscreen"}, true, 3840, 2160, true, true},
        {{"--fullscreen"}, true, 800, 600, false, true},
        {{"--fullscreen", "--fullscreen"}, true, 800, 600, false, true},
        {{"--size", "800x600", "--benchmark"}, true, 800, 600, true, false},
        {{"--size", "319x240"}, false, 0, 0, false, false},
        {{"--size", "320x239"}, false, 0, 0, false, false},
        {{"--size", "0x0"}, false, 0, 0, false, false},
        {{"--size", "800x"}, false, 0, 0, false, false},
        {{"--size", "x600"}, false, 0, 0, false, false},
        {{"--size", "x"}, false, 0, 0, false, false},
        {{"--size", "800"}, false, 0, 0, false, false},
        {{"--size", "800X600"}, false, 0, 0, false, false},
        {{"--size", "800*600"}, false, 0, 0, false, false},
        {{"--size", "800x600x2"}, false, 0, 0, false, false},
        {{"--size", "800xx600"}, false, 0, 0, false, false},
        {{"--size", "+800x600"}, false, 0, 0, false, false},
        {{"--size", "800x-600"}, false, 0, 0, false, false},
        {{"--size", " 800x600"}, false, 0, 0, false, false},
        {{"--size", "800 x 600"}, false, 0, 0, false, false},
        {{"--size", "800.0x600"}, false, 0, 0, false, false},
        {{"--size", "0x320x0x240"}, false, 0, 0, false, false},
        {{"--size", "99999999999999999999x600"}, false, 0, 0, false, false},
        {{"--size", ""}, false, 0, 0, false, false},
        {{"--size"}, false, 0, 0, false, false},
        {{"--size", "800x600", "--size", "800x600"}, false, 0, 0, false, false},
        {{"--size", "800x600", "--size", "1024x768"}, false, 0, 0, false, false},
        {{"--fullscreen=yes"}, false, 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(bracketed(c.args));
        CommandLine options;
        std::string error;
        const ParseResult result = parse(c.args, options, error);
        if (c.accepted)
        {
            // Stops the test at a refused row, since the sizes compared below would say nothing
            // about a parse that failed.
            ASSERT_EQ(result, ParseResult::Run) << error;
            EXPECT_EQ(options.windowWidth, c.width);
            EXPECT_EQ(options.windowHeight, c.height);
            EXPECT_EQ(options.windowSizeGiven, c.sizeGiven);
            EXPECT_EQ(options.fullscreen, c.fullscreen);
        }
        else
        {
            EXPECT_EQ(result, ParseResult::UsageError);
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

// --model and --map repeat, in order, up to the row's 8 slots and the 4
// maps; --map-height takes 1 to 256 and only beside a --map.
TEST(CommandLine, ModelsAndMapsByName)
{
    struct Case
    {
        std::vector<const char*> args;
        ParseResult result;
        size_t models, maps;
        int height;
    };
    const char* const m = "--model";
    // The limits are tested from both sides: 8 models pass and 9 fail, 4 maps pass and 5 fail,
    // heights 1 and 256 pass and 0 and 257 fail. One row puts --map-height before its --map, so
    // the need for a map can only be judged once all the arguments are read. 64 is the height when
    // none is given.
    const Case cases[] = {
        {{m, "a.vox", "--map", "h.png", m, "b.vxo"}, ParseResult::Run, 2, 1, 64},
        {{m, "1", m, "2", m, "3", m, "4", m, "5", m, "6", m, "7", m, "8"}, ParseResult::Run, 8, 0, 64},
        {{m, "1", m, "2", m, "3", m, "4", m, "5", m, "6", m, "7", m, "8", m, "9"}, ParseResult::UsageError, 0, 0, 0},
        {{"--map", "1", "--map", "2", "--map", "3", "--map", "4"}, ParseResult::Run, 0, 4, 64},
        {{"--map", "1", "--map", "2", "--map", "3", "--map", "4", "--map", "5"}, ParseResult::UsageError, 0, 0, 0},
        {{"--map", "h.png", "--map-height", "1"}, ParseResult::Run, 0, 1, 1},
        {{"--map-height", "256", "--map", "h.png"}, ParseResult::Run, 0, 1, 256},
        {{"--map", "h.png", "--map-height", "0"}, ParseResult::UsageError, 0, 0, 0},
        {{"--map", "h.png", "--map-height", "257"}, ParseResult::UsageError, 0, 0, 0},
        {{"--map", "h.png", "--map-height", "+16"}, ParseResult::UsageError, 0, 0, 0},
        {{"--map", "h.png", "--map-height", "16", "--map-height", "16"}, ParseResult::UsageError, 0, 0, 0},
        {{"--map-height", "16"}, ParseResult::UsageError, 0, 0, 0},
        {{m}, ParseResult::UsageError, 0, 0, 0},
        {{m, ""}, ParseResult::UsageError, 0, 0, 0},
        {{"--map", "", "--map", "h.png"}, ParseResult::UsageError, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(bracketed(c.args));
        CommandLine options;
        std::string error;
        ASSERT_EQ(parse(c.args, options, error), c.result) << error;
        // The zeros in the refused rows are fillers: what a failed parse leaves in the options is
        // not compared.
        if (c.result != ParseResult::Run)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options.modelFiles.size(), c.models);
        EXPECT_EQ(options.mapFiles.size(), c.maps);
        EXPECT_EQ(options.mapHeight, c.height);
    }
    // The table compares only counts, so this parse checks the names and their order, with a --map
    // between the two models to show that the lists are kept apart.
    CommandLine options;
    std::string error;
    ASSERT_EQ(parse({m, "a.vox", "--map", "h.png", m, "b.vxo"}, options, error), ParseResult::Run);
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, and
    // would split the macro's arguments at the comma inside them.
    EXPECT_EQ(options.modelFiles, (std::vector<std::string>{"a.vox", "b.vxo"}));
    EXPECT_EQ(options.mapFiles, (std::vector<std::string>{"h.png"}));
}

// A model file alone, or after --view, opens the viewer; a bare argument
// that is not named like a model file stays an unknown one, and the
// demo's own options do not go with a file.
TEST(CommandLine, ModelFilesOpenTheViewer)
{
    struct Case
    {
        std::vector<const char*> args;
        bool accepted;
        std::vector<std::string> files;  // when accepted
    };
    // A bare name counts by its ending, in either case and with a folder before it, as in
    // "m/A.VXO"; after --view any name that is not empty will do, even "notes.txt". Bare files and
    // the one --view file share a single list in the order given. --size, --screenshots and
    // --fullscreen may go with a file, while --benchmark, --data, --model and --map may not,
    // whichever side of it they stand.
    const Case cases[] = {
        {{"teapot.vox"}, true, {"teapot.vox"}},
        {{"m/A.VXO", "--size", "640x480"}, true, {"m/A.VXO"}},
        {{"--view", "notes.txt"}, true, {"notes.txt"}},
        {{"a.vox", "b.vxo", "--view", "c"}, true, {"a.vox", "b.vxo", "c"}},
        {{"--screenshots", "s", "a.vxo", "--fullscreen"}, true, {"a.vxo"}},
        {{}, true, {}},
        {{"teapot"}, false, {}},
        {{"teapot.png"}, false, {}},
        {{"--view"}, false, {}},
        {{"--view", ""}, false, {}},
        {{"--view", "a.vox", "--view", "b.vox"}, false, {}},
        {{"a.vox", "--benchmark"}, false, {}},
        {{"--data", "d", "a.vox"}, false, {}},
        {{"--model", "m.vox", "a.vox"}, false, {}},
        {{"a.vox", "--map", "h.png"}, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(bracketed(c.args));
        CommandLine options;
        std::string error;
        const ParseResult result = parse(c.args, options, error);
        if (c.accepted)
        {
            ASSERT_EQ(result, ParseResult::Run) << error;
            EXPECT_EQ(options.viewFiles, c.files);
        }
        else
        {
            EXPECT_EQ(result, ParseResult::UsageError);
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

// --light names one of the three lightings, once; anything else is a usage
// error that names the value.
TEST(CommandLine, LightNamesOneOfTheThreeLightings)
{
    struct Case
    {
        std::vector<const char*> args;
        bool accepted;
        LightMode light;  // when accepted
    };
    // The name must match exactly: a capital, a missing last letter or a leading space is refused.
    // "--light=lit" is a single argument and is not split at the equals sign.
    const Case cases[] = {
        {{}, true, LightMode::Flat},
        {{"--light", "flat"}, true, LightMode::Flat},
        {{"--light", "lit"}, true, LightMode::Lit},
        {{"--light", "shadows"}, true, LightMode::Shadows},
        {{"--light", "lit", "--benchmark"}, true, LightMode::Lit},
        {{"--light", "Lit"}, false, LightMode::Flat},
        {{"--light", "shadow"}, false, LightMode::Flat},
        {{"--light", " lit"}, false, LightMode::Flat},
        {{"--light", ""}, false, LightMode::Flat},
        {{"--light"}, false, LightMode::Flat},
        {{"--light", "lit", "--light", "lit"}, false, LightMode::Flat},
        {{"--light=lit"}, false, LightMode::Flat},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(bracketed(c.args));
        CommandLine options;
        std::string error;
        const ParseResult result = parse(c.args, options, error);
        if (c.accepted)
        {
            ASSERT_EQ(result, ParseResult::Run) << error;
            EXPECT_EQ(options.light, c.light);
        }
        else
        {
            EXPECT_EQ(result, ParseResult::UsageError);
            EXPECT_NE(error.find("--light"), std::string::npos) << error;
        }
    }
    CommandLine options;
    std::string error;
    // Looks for the value with its quotes, so the message must set off what was typed and not
    // merely contain those letters.
    ASSERT_EQ(parse({"--light", "dim"}, options, error), ParseResult::UsageError);
    EXPECT_NE(error.find("\"dim\""), std::string::npos) << error;
    const std::string usage = kUsageText;
    EXPECT_NE(usage.find("--light"), std::string::npos);
    // The spaces around the L keep a capital L inside some word of the usage text from passing the
    // test.
    EXPECT_NE(usage.find("  L "), std::string::npos);
}

// --overlap turns the fine renderer's overlapped trace on, for a run and
// for the benchmark tour alike; left out, each frame shows its own trace.
TEST(CommandLine, OverlapIsOffUnlessGiven)
{
    struct Case
    {
        std::vector<const char*> args;
        bool overlap;
    };
    // --overlap is accepted without --renderer fine as well, so it does not depend on the renderer
    // chosen at the start.
    const Case cases[] = {
        {{}, false},
        {{"--renderer", "fine"}, false},
        {{"--overlap"}, true},
        {{"--renderer", "fine", "--overlap", "--threads", "4"}, true},
        {{"--benchmark", "--frames", "10", "--overlap"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(bracketed(c.args));
        CommandLine options;
        std::string error;
        ASSERT_EQ(parse(c.args, options, error), ParseResult::Run) << error;
        EXPECT_EQ(options.overlapFineTrace, c.overlap);
    }
    CommandLine options;
    std::string error;
    // The flag leaves "on" behind as an argument of its own, and a bare word not named like a
    // model file is refused.
    EXPECT_EQ(parse({"--overlap", "on"}, options, error), ParseResult::UsageError)
        << "--overlap takes no value";
    EXPECT_NE(std::string(kUsageText).find("--overlap"), std::string::npos);
}

// The fine renderer's options: --renderer names one of the two voxel
// renderers, --rays full or half, --threads a whole number from 1 to 256;
// each given at most once. Left out they keep the default run: polygon
// mode first, one ray per pixel, every usable core.
TEST(CommandLine, RendererRaysAndThreads)
{
    struct Case
    {
        std::vector<const char*> args;
        bool accepted;
        bool rendererGiven, fine;
        unsigned pixelsPerRay, threads;  // when accepted
    };
    // A thread count of 0 stands for the option left out; typed as "0" it is refused, so the two
    // cannot be confused. "classic" leaves fineRenderer false just as the default does, and only
    // rendererGiven tells them apart. --rays takes words, not the number stored: "half" gives 2,
    // but "2" is refused.
    const Case cases[] = {
        {{}, true, false, false, 1, 0},
        {{"--renderer", "fine"}, true, true, true, 1, 0},
        {{"--renderer", "classic"}, true, true, false, 1, 0},
        {{"--rays", "half"}, true, false, false, 2, 0},
        {{"--rays", "full"}, true, false, false, 1, 0},
        {{"--threads", "1"}, true, false, false, 1, 1},
        {{"--threads", "256"}, true, false, false, 1, 256},
        {{"--threads", "008"}, true, false, false, 1, 8},
        {{"--renderer", "fine", "--rays", "half", "--threads", "3", "--size", "640x480"},
         true, true, true, 2, 3},
        {{"--renderer", "Fine"}, false, false, false, 0, 0},
        {{"--renderer", "polygon"}, false, false, false, 0, 0},
        {{"--renderer", ""}, false, false, false, 0, 0},
        {{"--renderer"}, false, false, false, 0, 0},
        {{"--renderer", "fine", "--renderer", "classic"}, false, false, false, 0, 0},
        {{"--rays", "quarter"}, false, false, false, 0, 0},
        {{"--rays", "2"}, false, false, false, 0, 0},
        {{"--rays"}, false, false, false, 0, 0},
        {{"--rays", "half", "--rays", "half"}, false, false, false, 0, 0},
        {{"--threads", "0"}, false, false, false, 0, 0},
        {{"--threads", "257"}, false, false, false, 0, 0},
        {{"--threads", "-1"}, false, false, false, 0, 0},
        {{"--threads", "4.5"}, false, false, false, 0, 0},
        {{"--threads", " 4"}, false, false, false, 0, 0},
        {{"--threads", "99999999999999999999"}, false, false, false, 0, 0},
        {{"--threads", ""}, false, false, false, 0, 0},
        {{"--threads"}, false, false, false, 0, 0},
        {{"--threads", "2", "--threads", "2"}, false, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(bracketed(c.args));
        CommandLine options;
        std::string error;
        const ParseResult result = parse(c.args, options, error);
        if (c.accepted)
        {
            ASSERT_EQ(result, ParseResult::Run) << error;
            EXPECT_EQ(options.rendererGiven, c.rendererGiven);
            EXPECT_EQ(options.fineRenderer, c.fine);
            EXPECT_EQ(options.pixelsPerRay, c.pixelsPerRay);
            EXPECT_EQ(options.threadCount, c.threads);
        }
        else
        {
            EXPECT_EQ(result, ParseResult::UsageError);
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            // rfind with position 0 can match only at the very start, so this tests for a prefix
            // and returns 0 when it holds. It relies on each refused row beginning with the option
            // at fault; the empty row has no first argument, but it is accepted and does not get
            // here.
            EXPECT_EQ(error.rfind(c.args[0], 0), 0u) << "the error names its option: " << error;
        }
    }
}
