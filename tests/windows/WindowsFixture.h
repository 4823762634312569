#pragma once
// The fixture of the Windows tests: each test gets its own X server and a
// connection to it; startDemo() runs tessara.exe there under wine and waits
// for its window. Pictures are saved under shotsFolder() and the program's
// output stays in logsFolder(), named after the test, as for the Linux
// program's tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Picture.h"
#include "Wine.h"
#include "XSession.h"
#include "Xvfb.h"

namespace e2e {
namespace windows {

// wine starts its own services on a program's first run in a prefix: the
// window takes seconds longer than on Linux, more so on a busy machine.
const Milliseconds kWindowTimeout(60000);
const Milliseconds kPictureTimeout(30000);
const Milliseconds kExitTimeout(30000);

const char* const kTitle = "Tessara Demo";

// The screen behind the window: a pixel of it inside the window is one the
// program has not drawn yet. No frame of the demo has this colour.
const Rgb kUnpainted = rgb(255, 0, 255);

// Where the HUD's texts are drawn: the status block from (0, 0) with its
// four lines (FPS, Polygons, Rays, Traces), the key help from (200, 0) with
// its five.
const Region kStatusArea{0, 0, 200, 100};
const Region kHelpArea{200, 0, 800, 100};
const int kStatusLines = 4;
const int kHelpLines = 5;

// Below the HUD and inside the terrain as the view starts.
const Region kScene{100, 150, 700, 550};

// Judges a picture as a frame of the scene: every pixel drawn, the HUD's
// text lines in white, and a scene with many colours over little black.
// Empty when it is one, otherwise what is wrong.
std::string sceneProblem(const Picture& picture);

class WindowsDemoTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts tessara.exe on this test's display with the extra DLL
    // overrides, waits for its window and gives it the keyboard. Use with
    // ASSERT_NO_FATAL_FAILURE.
    void startDemo(const std::string& extraOverrides = "");

    // Grabs the window and saves the picture as <test>-<label>.png.
    Picture shoot(const std::string& label);
    // Grabs until condition holds or kPictureTimeout passes; saves and
    // returns the last picture either way.
    Picture waitForPicture(const std::string& label,
                           const std::function<bool(const Picture&)>& condition);
    // Waits until a whole frame of the scene is shown.
    Picture waitForScene(const std::string& label);

    // Holds Q until the program ends; false when it did not within
    // kExitTimeout.
    bool quitWithQ();

    // "Suite.Test" of the running test, fit for a file name.
    static std::string testName();

    std::unique_ptr<Xvfb> server;
    std::unique_ptr<XSession> x;
    std::unique_ptr<WindowsProgram> demo;
    WindowId window = 0;
};

} // namespace windows
} // namespace e2e
