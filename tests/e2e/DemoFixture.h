#pragma once
// The fixture of the end-to-end tests: each test gets its own X server and
// a connection to it; startDemo() runs the program there and waits for its
// window. Every picture a test judges is saved under shotsFolder(), named
// after the test, and the program's output and frame count stay in
// logsFolder().

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Picture.h"
#include "TessaraProcess.h"
#include "XSession.h"
#include "Xvfb.h"

namespace e2e {

// How many lines of the output are exactly wanted.
inline int countOutputLines(const std::string& output, const std::string& wanted)
{
    std::istringstream lines(output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        count += line == wanted ? 1 : 0;
    return count;
}


// Generous deadlines: a busy two-core machine rendering with a software GL
// needs seconds where a fast one needs milliseconds.
const Milliseconds kWindowTimeout(30000);
const Milliseconds kPictureTimeout(20000);
const Milliseconds kExitTimeout(20000);
// For the next frames: this, and kTimePerFrame more for each of them (a
// machine busy with other test runs may draw no more than ten a second).
const Milliseconds kFrameTimeout(20000);
const Milliseconds kTimePerFrame(100);

const char* const kTitle = "Tessara Demo";

// The colour of the screen behind the window: a pixel of it inside the
// window is one the program has not drawn yet. No frame of the demo has it.
const Rgb kUnpainted = rgb(255, 0, 255);

// In the start view: trees and grass at the near left, far from both
// emitters and all models, so nothing but a change of view moves them.
const Region kQuietCorner{40, 420, 330, 560};

// The share of the region's pixels that differ by more than kPixelTolerance.
inline double changeIn(const Picture& a, const Picture& b, Region region)
{
    return changedFraction(crop(a, region), crop(b, region), kPixelTolerance);
}

// Exactly the same pixels in the region.
inline bool sameIn(const Picture& a, const Picture& b, Region region)
{
    return changedFraction(crop(a, region), crop(b, region), 0) == 0.0;
}

// Runs the program with args, which it must refuse as wrong usage before
// any display is needed: status 2, "tessara: reason" as the first line of
// its error output, then the usage. Gives the error output in error. Use
// with ASSERT_NO_FATAL_FAILURE.
void expectUsageRefusal(const std::vector<std::string>& args, const std::string& reason,
                        std::string& error);

class DemoTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program from folder on this test's display, waits for its
    // window and gives it the keyboard. Use with ASSERT_NO_FATAL_FAILURE.
    // program as TessaraProcess::start takes it.
    void startDemo(const std::string& folder = programFolder(),
                   const std::vector<std::string>& args = {}, const std::string& program = "");

    // Grabs the window and saves the picture as <test>-<label>.png.
    Picture shoot(const std::string& label);
    // Grabs until condition holds or kPictureTimeout passes; saves and
    // returns the last picture either way.
    Picture waitForPicture(const std::string& label,
                           const std::function<bool(const Picture&)>& condition);
    // Waits until the program has drawn over every pixel of its window.
    Picture waitForFirstFrame(const std::string& label);
    // Presses R in polygon mode (its picture given) and waits for the
    // demo's voxel picture: most pixels changed, the terrain's rows of the
    // 800 by 600 window not black.
    Picture toVoxelMode(const std::string& label, const Picture& polygons);
    // Waits until the program has presented count more frames than now,
    // within kFrameTimeout and kTimePerFrame a frame, so that what was sent before them (keys, clicks)
    // has been handled and drawn; after says what, for the message. Use with
    // ASSERT_NO_FATAL_FAILURE.
    void waitForFrames(int count, const std::string& after);
    // A picture of the region that has not changed at all over quietFrames
    // frames.
    Picture waitForStillness(const std::string& label, Region region, int quietFrames);

    // "Suite.Test" of the running test, fit for a file name.
    static std::string testName();

    std::unique_ptr<Xvfb> server;
    std::unique_ptr<XSession> x;
    std::unique_ptr<TessaraProcess> demo;
    WindowId window = 0;
};

} // namespace e2e
