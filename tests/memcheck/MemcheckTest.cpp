// The real program under valgrind's memcheck, in a private X server, driven
// through every key for ten rounds: M (a fresh load of all files), R (the
// other render mode), an arrow held for a few frames, P (the other ray
// view), W (wireframe) and Backspace (the terrain read again, new
// emitters), with frames drawn between them; then Q. Passes
// only when the program ends with status 0 and valgrind counts no error:
// no invalid read or write, no use of uninitialised memory and no
// definitely lost block outside what tessara.supp excuses in the engine
// and the GL driver.
//
// Under memcheck the software GL driver draws about one frame a second, so
// the test waits for frames, counted by the preloaded frame counter, never
// for a time.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Deadline.h"
#include "FrameCount.h"
#include "TessaraProcess.h"
#include "XSession.h"
#include "Xvfb.h"

namespace e2e {
namespace {

// Valgrind makes everything some fifty times slower: these are deadlines
// for a busy two-core machine, not expectations.
const Milliseconds kWindowTimeout(240000);
const Milliseconds kFrameTimeout(120000);  // for the next few frames, a reload included
const Milliseconds kExitTimeout(300000);   // the leak check at the end takes a while

const int kRounds = 10;
const char* const kArrows[] = {"Left", "Up", "Right", "Down"};

// "ERROR SUMMARY: 3 errors from 2 contexts ..." gives 3; -1 without one.
int errorCount(const std::string& log)
{
    static const std::regex summary("ERROR SUMMARY: ([0-9]+) errors");
    std::smatch match;
    return std::regex_search(log, match, summary) ? std::atoi(match[1].str().c_str()) : -1;
}

// The reports in the log, without valgrind's banner and summaries and
// without the suppressions it wrote for them, for the failure message.
std::string reports(const std::string& log)
{
    std::istringstream lines(log);
    std::string line, out;
    bool inSuppression = false;
    while (std::getline(lines, line))
    {
        if (line == "{")
            inSuppression = true;
        if (!inSuppression)
            out += line + "\n";
        if (line == "}")
            inSuppression = false;
    }
    return out;
}

class Memcheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.reset(new Xvfb(logsFolder() + "/memcheck.xvfb.log"));
        ASSERT_TRUE(server->started()) << server->error();
        x.reset(new XSession(server->display()));
        ASSERT_TRUE(x->connected()) << x->error();
    }

    void TearDown() override
    {
        program.stop();
        x.reset();
        server.reset();
    }

    int frames() { return readFrameCount(frameFile); }

    // Waits until count more frames than now have been presented, so that
    // the key events sent before have been handled and drawn.
    void waitFrames(int count, const std::string& after)
    {
        const int target = frames() + count;
        const bool drawn = waitUntil([&] { return frames() >= target || !program.running(); },
                                     kFrameTimeout, Milliseconds(100));
        ASSERT_TRUE(program.running())
            << "the program ended after " << after << ": " << describe(program.status());
        ASSERT_TRUE(drawn) << "no " << count << " frames within " << kFrameTimeout.count()
                           << " ms after " << after << " (frame " << frames() << ")";
    }

    void tap(const std::string& key, int framesAfter, const std::string& round)
    {
        ASSERT_TRUE(x->tapKey(key)) << key;
        waitFrames(framesAfter, key + " in round " + round);
    }

    // Starts the program with options under valgrind and waits for its
    // window, which gets the keyboard. Use with ASSERT_NO_FATAL_FAILURE.
    void startUnderValgrind(const std::vector<std::string>& options = {})
    {
        std::remove(frameFile.c_str());
        const std::string display = server->display();
        std::vector<std::string> environment =
            withFrameCounter(environmentWith("DISPLAY", &display), frameFile);
        // llvmpipe draws in the program's own thread: valgrind runs one thread
        // at a time anyway, and this way the driver's reports come with the
        // stack that caused them.
        environment.push_back("LP_NUM_THREADS=0");
        std::vector<std::string> arguments = {
            "--tool=memcheck",
            "--error-exitcode=99",
            "--leak-check=full",
            "--show-leak-kinds=definite",
            "--errors-for-leak-kinds=definite",
            "--num-callers=40",
            "--suppressions=" TESSARA_MEMCHECK_SUPPRESSIONS,
            "--gen-suppressions=all",
            "--log-file=" + valgrindLog,
            programPath()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        ASSERT_TRUE(program.start(TESSARA_VALGRIND, arguments, programFolder(), environment,
                                  logsFolder() + "/memcheck.stdout", logsFolder() + "/memcheck.stderr"))
            << program.error();

        waitUntil([&] { return (window = x->findWindow("Tessara Demo")) != 0 || !program.running(); },
                  kWindowTimeout, Milliseconds(200));
        ASSERT_NE(window, 0u) << "no window; the program " << describe(program.status())
                              << "; see " << valgrindLog;
        ASSERT_TRUE(x->focus(window));
    }

    // Holds Q until the program ends, then checks valgrind's log and the
    // status. Use with ASSERT_NO_FATAL_FAILURE.
    void quitAndExpectNoErrors()
    {
        ASSERT_TRUE(x->pressKey("q"));
        const bool ended = program.waitForExit(kExitTimeout);
        x->releaseKey("q");
        ASSERT_TRUE(ended) << "the program did not end within " << kExitTimeout.count()
                           << " ms of holding Q";

        const std::string log = readFile(valgrindLog);
        const int errors = errorCount(log);
        EXPECT_EQ(errors, 0) << "valgrind's reports (" << valgrindLog << "):\n" << reports(log);
        EXPECT_TRUE(program.status().exited && program.status().code == 0)
            << describe(program.status()) << " (99: valgrind found errors)";
    }

    std::unique_ptr<Xvfb> server;
    std::unique_ptr<XSession> x;
    ChildProcess program;
    WindowId window = 0;
    const std::string frameFile = logsFolder() + "/memcheck.frames";
    const std::string valgrindLog = logsFolder() + "/memcheck.valgrind.log";
};

TEST_F(Memcheck, EveryKeyForTenRoundsLeavesNoMemoryErrorAndNoLeak)
{
    ASSERT_NO_FATAL_FAILURE(startUnderValgrind());
    ASSERT_NO_FATAL_FAILURE(waitFrames(3, "start-up"));

    const Clock::time_point start = Clock::now();
    auto seconds = [&] {
        return std::chrono::duration_cast<Milliseconds>(Clock::now() - start).count() / 1000.0;
    };
    std::printf("memcheck: frame %d after start-up\n", frames());
    for (int round = 0; round < kRounds; ++round)
    {
        const std::string name = std::to_string(round + 1);
        std::printf("memcheck: round %s from frame %d at %.1f s\n", name.c_str(), frames(), seconds());
        std::fflush(stdout);
        // A load, then the frame that meshes the new terrain's chunks.
        ASSERT_NO_FATAL_FAILURE(tap("m", 2, name));
        // The lighting steps on (flat, lit, shadows) in both modes; a
        // change between flat and lit meshes the window again.
        ASSERT_NO_FATAL_FAILURE(tap("l", 2, name));
        // The mode change reaches the drawing one frame after it happens.
        ASSERT_NO_FATAL_FAILURE(tap("r", 2, name));
        const char* arrow = kArrows[round % 4];
        ASSERT_TRUE(x->pressKey(arrow));
        ASSERT_NO_FATAL_FAILURE(waitFrames(2, std::string(arrow) + " in round " + name));
        ASSERT_TRUE(x->releaseKey(arrow));
        ASSERT_NO_FATAL_FAILURE(tap("p", 1, name));
        ASSERT_NO_FATAL_FAILURE(tap("w", 1, name));
        // The reload replaces the terrain's arrays and tree; the next frame
        // meshes the window again.
        ASSERT_NO_FATAL_FAILURE(tap("BackSpace", 2, name));
    }
    const int framesDrawn = frames();
    std::printf("memcheck: %d frames at %.1f s, now Q\n", framesDrawn, seconds());

    ASSERT_NO_FATAL_FAILURE(quitAndExpectNoErrors());
    // Ten rounds of at least ten frames each (the waits above), and start-up.
    EXPECT_GE(framesDrawn, 3 + kRounds * 10);
    std::printf("memcheck: ended at %.1f s\n", seconds());
}

// The fine renderer on two threads, in a small window: V to the ray caster
// and back, the ray-cost view, half rays in a window resized to odd sizes
// (the texture made anew each time, its rows cut at the odd edge).
TEST_F(Memcheck, TheFineRendererLeavesNoMemoryErrorAndNoLeak)
{
    ASSERT_NO_FATAL_FAILURE(
        startUnderValgrind({"--renderer", "fine", "--rays", "half", "--threads", "2", "--size", "320x240"}));
    ASSERT_NO_FATAL_FAILURE(waitFrames(3, "start-up"));
    const int sizes[][2] = {{321, 241}, {97, 33}, {1, 1}};
    for (const auto& size : sizes)
    {
        const std::string name = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        ASSERT_TRUE(x->resizeWindow(window, size[0], size[1]));
        ASSERT_NO_FATAL_FAILURE(waitFrames(2, "the resize to " + name));
        ASSERT_NO_FATAL_FAILURE(tap("F3", 1, name));
        ASSERT_NO_FATAL_FAILURE(tap("F3", 1, name));
        ASSERT_NO_FATAL_FAILURE(tap("v", 1, name));
        ASSERT_NO_FATAL_FAILURE(tap("v", 1, name));
        ASSERT_NO_FATAL_FAILURE(tap("m", 2, name));
    }
    ASSERT_NO_FATAL_FAILURE(quitAndExpectNoErrors());
}

} // namespace
} // namespace e2e
