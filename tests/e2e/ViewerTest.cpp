// The viewer in the real window: `tessara FILE` shows the model alone,
// framed, turning; the mouse orbits and zooms about it, R switches the
// renderer, PageDown and PageUp step through the folder's model files, F12
// writes the picture. A file it cannot read is refused in one line before
// any window opens.

#include "DemoFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Deadline.h"
#include "ModelFiles.h"
#include "VxoWriter.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Stored colours; the program shows them halfway to white. The plate is
// grey and the background black, so these hues are the model's alone.
const irr::video::SColor kStoredGreen(255, 0, 255, 0);
const irr::video::SColor kStoredBlue(255, 0, 0, 255);

enum class Hue { Green, Blue, Red };

bool hasHue(Rgb c, Hue hue)
{
    const double r = red(c), g = green(c), b = blue(c);
    switch (hue)
    {
    case Hue::Green: return g > 1.4 * r && g > 1.4 * b && g > 40;
    case Hue::Blue: return b > 1.4 * r && b > 1.4 * g && b > 40;
    case Hue::Red: return r > 1.4 * g && r > 1.4 * b && r > 40;
    }
    return false;
}

// Below the label and the status lines.
const Region kBelowHud{0, 60, 800, 600};

// The smallest region holding every pixel of the hue below the HUD; empty
// (all zero) when there is none.
Region hueBounds(const Picture& p, Hue hue)
{
    Region r{p.width, p.height, 0, 0};
    for (int y = kBelowHud.top; y < std::min(p.height, kBelowHud.bottom); ++y)
        for (int x = 0; x < p.width; ++x)
            if (hasHue(p.at(x, y), hue))
            {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.right > r.left ? r : Region{0, 0, 0, 0};
}

int huePixels(const Picture& p, Hue hue)
{
    return countPixelsWhere(p, kBelowHud, [hue](Rgb c) { return hasHue(c, hue); });
}

std::string describe(const Region& r)
{
    std::ostringstream text;
    text << "(" << r.left << ", " << r.top << ") to (" << r.right << ", " << r.bottom << ")";
    return text.str();
}

class ViewerTest : public DemoTest
{
protected:
    // A fresh folder of this test's own for the model files.
    std::string modelFolder()
    {
        const std::string folder = logsFolder() + "/" + testName() + "-models";
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    }

    // Waits for a picture where the model of that hue is framed: it spans
    // a good part of the window's height or width and its middle is near
    // the window's middle.
    Picture waitForFramedModel(const std::string& label, Hue hue)
    {
        return waitForPicture(label, [hue](const Picture& p) { return framed(p, hue); });
    }

    static bool framed(const Picture& p, Hue hue)
    {
        const Region r = hueBounds(p, hue);
        const int width = r.right - r.left, height = r.bottom - r.top;
        const int middleX = (r.left + r.right) / 2, middleY = (r.top + r.bottom) / 2;
        const bool large = width > p.width / 4 || height > p.height / 4;
        const bool central = std::abs(middleX - p.width / 2) < p.width / 6 &&
                             std::abs(middleY - p.height / 2) < p.height / 5;
        return large && central;
    }
};

} // namespace

// A generated model is framed at the start and turns; Space stops the turn
// (the picture then holds still) and starts it again.
TEST_F(ViewerTest, AGeneratedModelIsFramedAndTurnsUntilSpace)
{
    const std::string folder = modelFolder();
    const std::string path = folder + "/box.vxo";
    // An L-shape, so that its turn changes its outline.
    PlainVolume model = solidBox(40, 24, 12, kStoredGreen);
    for (int y = 12; y < 24; ++y)
        for (int z = 0; z < 12; ++z)
            for (int x = 12; x < 40; ++x)
                model.at(x, y, z) = 0;
    ASSERT_TRUE(writeVxoFile(path.c_str(), model));
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {path}));
    waitForFirstFrame("first");
    const Picture start = waitForFramedModel("start", Hue::Green);
    ASSERT_TRUE(framed(start, Hue::Green)) << describe(hueBounds(start, Hue::Green));

    ASSERT_NO_FATAL_FAILURE(waitForFrames(40, "the start"));
    const Picture turned = shoot("turned");
    EXPECT_GT(changedFraction(crop(start, kBelowHud), crop(turned, kBelowHud), kPixelTolerance), 0.01)
        << "the model did not turn";

    ASSERT_TRUE(x->tapKey("space"));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(5, "Space"));
    const Picture stopped = shoot("stopped");
    ASSERT_NO_FATAL_FAILURE(waitForFrames(30, "the stop"));
    const Picture still = shoot("still");
    EXPECT_EQ(changedFraction(crop(stopped, kBelowHud), crop(still, kBelowHud), 0), 0.0)
        << "the model turned on after Space";

    ASSERT_TRUE(x->tapKey("space"));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(40, "Space again"));
    const Picture again = shoot("again");
    EXPECT_GT(changedFraction(crop(still, kBelowHud), crop(again, kBelowHud), kPixelTolerance), 0.01)
        << "the turn did not start again";
}

// A drag turns the camera about the model, which stays in view; the wheel
// brings the camera close (the model fills far more of the picture) and
// takes it far; R shows the model through the ray caster and back.
TEST_F(ViewerTest, OrbitZoomAndTheSecondRenderer)
{
    const std::string folder = modelFolder();
    const std::string path = folder + "/box.vxo";
    ASSERT_TRUE(writeVxoFile(path.c_str(), solidBox(30, 20, 30, kStoredGreen)));
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {path}));
    waitForFirstFrame("first");
    ASSERT_TRUE(x->tapKey("space"));  // a still model: only the camera moves
    const Picture start = waitForFramedModel("start", Hue::Green);
    const int startPixels = huePixels(start, Hue::Green);
    ASSERT_GT(startPixels, 0);

    ASSERT_TRUE(x->drag(window, 200, 300, 500, 200));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(10, "the drag"));
    const Picture dragged = shoot("dragged");
    EXPECT_GT(changedFraction(crop(start, kBelowHud), crop(dragged, kBelowHud), kPixelTolerance), 0.02)
        << "the drag did not turn the camera";
    EXPECT_TRUE(framed(dragged, Hue::Green)) << describe(hueBounds(dragged, Hue::Green));

    ASSERT_TRUE(x->movePointer(window, 400, 300));
    for (int notch = 0; notch < 40; ++notch)
        ASSERT_TRUE(x->clickButton(4));
    const Picture close = waitForPicture("close", [&](const Picture& p) {
        return huePixels(p, Hue::Green) > 2 * startPixels;
    });
    EXPECT_GT(huePixels(close, Hue::Green), 2 * startPixels) << "the wheel did not bring it close";
    EXPECT_GT(huePixels(close, Hue::Green), close.width * close.height / 3);

    for (int notch = 0; notch < 60; ++notch)
        ASSERT_TRUE(x->clickButton(5));
    const Picture far = waitForPicture("far", [&](const Picture& p) {
        const int pixels = huePixels(p, Hue::Green);
        return pixels > 0 && pixels < startPixels / 4;
    });
    const int farPixels = huePixels(far, Hue::Green);
    EXPECT_GT(farPixels, 0) << "the model left the picture";
    EXPECT_LT(farPixels, startPixels / 4) << "the wheel did not take it far";

    ASSERT_TRUE(x->tapKey("r"));
    const Picture voxels = waitForPicture("voxels", [&](const Picture& p) {
        return changedFraction(crop(far, kBelowHud), crop(p, kBelowHud), kPixelTolerance) > 0.01 &&
               huePixels(p, Hue::Green) > 200;
    });
    EXPECT_GT(huePixels(voxels, Hue::Green), 200) << "the ray caster shows no model";
    ASSERT_TRUE(x->tapKey("r"));
    const Picture back = waitForPicture("back", [&](const Picture& p) {
        return changedFraction(crop(far, kBelowHud), crop(p, kBelowHud), kPixelTolerance) < 0.01;
    });
    EXPECT_LT(changedFraction(crop(far, kBelowHud), crop(back, kBelowHud), kPixelTolerance), 0.01);
}

// PageDown and PageUp step through the folder's .vox and .vxo files in
// name order, past other files, round at the ends: a model generated here,
// a real-format .vox scene (groups, transforms, a rotation) and a single
// cell, each framed in its turn.
TEST_F(ViewerTest, PageKeysStepThroughTheFolderInNameOrder)
{
    const std::string folder = modelFolder();
    ASSERT_TRUE(writeVxoFile((folder + "/a-box.vxo").c_str(), solidBox(20, 10, 14, kStoredGreen)));
    ASSERT_TRUE(writeBytes(folder + "/b-scene.vox", solidSceneVox(16)));
    std::ofstream(folder + "/c-notes.txt") << "not a model";
    ASSERT_TRUE(writeVxoFile((folder + "/d-cell.vxo").c_str(), solidBox(1, 1, 1, kStoredBlue)));
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {folder + "/a-box.vxo"}));
    waitForFirstFrame("first");
    waitForFramedModel("a", Hue::Green);

    struct Step { const char* key; Hue hue; Hue gone; const char* label; };
    const Step steps[] = {
        {"Next", Hue::Red, Hue::Green, "b"},   // the .vox: its red block (and blue one)
        {"Next", Hue::Blue, Hue::Red, "d"},    // the single cell
        {"Next", Hue::Green, Hue::Blue, "a"},  // round to the first
        {"Prior", Hue::Blue, Hue::Green, "d again"},
        {"Prior", Hue::Red, Hue::Green, "b again"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.label);
        ASSERT_TRUE(x->tapKey(s.key));
        const Picture shown = waitForPicture(s.label, [&](const Picture& p) {
            return framed(p, s.hue) && huePixels(p, s.gone) == 0;
        });
        EXPECT_TRUE(framed(shown, s.hue)) << describe(hueBounds(shown, s.hue));
        EXPECT_EQ(huePixels(shown, s.gone), 0);
    }
    // The .vox scene shows both of its models.
    EXPECT_GT(huePixels(shoot("b both"), Hue::Blue), 100);
    EXPECT_EQ(demo->standardError().find("tessara:"), std::string::npos) << demo->standardError();
}

// With several files on the command line the page keys step through those,
// in their order, and not through the folder.
TEST_F(ViewerTest, SeveralFilesGivenAreTheOnesStepped)
{
    const std::string folder = modelFolder();
    ASSERT_TRUE(writeVxoFile((folder + "/a-box.vxo").c_str(), solidBox(20, 10, 14, kStoredGreen)));
    ASSERT_TRUE(writeBytes(folder + "/b-scene.vox", solidSceneVox(16)));
    ASSERT_TRUE(writeVxoFile((folder + "/d-cell.vxo").c_str(), solidBox(1, 1, 1, kStoredBlue)));
    ASSERT_NO_FATAL_FAILURE(
        startDemo(programFolder(), {folder + "/d-cell.vxo", folder + "/a-box.vxo"}));
    waitForFirstFrame("first");
    EXPECT_TRUE(framed(waitForFramedModel("d", Hue::Blue), Hue::Blue));
    ASSERT_TRUE(x->tapKey("Next"));
    const Picture second = waitForPicture("a", [](const Picture& p) {
        return framed(p, Hue::Green) && huePixels(p, Hue::Blue) == 0;
    });
    EXPECT_TRUE(framed(second, Hue::Green));
    ASSERT_TRUE(x->tapKey("Next"));
    const Picture round = waitForPicture("d again", [](const Picture& p) {
        return framed(p, Hue::Blue) && huePixels(p, Hue::Green) == 0;
    });
    EXPECT_TRUE(framed(round, Hue::Blue));
    EXPECT_EQ(huePixels(round, Hue::Red), 0) << "the folder's .vox was shown";
}

// The largest model the viewer takes, 256 cells wide, is framed whole;
// F12 writes the picture the window shows.
TEST_F(ViewerTest, AModel256WideIsFramedAndF12WritesIt)
{
    const std::string folder = modelFolder();
    const std::string path = folder + "/wide.vxo";
    ASSERT_TRUE(writeVxoFile(path.c_str(), solidBox(256, 40, 100, kStoredGreen)));
    const std::string shots = folder + "/shots";
    fs::create_directories(shots);
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--screenshots", shots, "--view", path}));
    waitForFirstFrame("first");
    ASSERT_TRUE(x->tapKey("space"));
    const Picture shown = waitForFramedModel("wide", Hue::Green);
    ASSERT_TRUE(framed(shown, Hue::Green)) << describe(hueBounds(shown, Hue::Green));
    // Whole: no side of the model reaches the window's edge.
    const Region r = hueBounds(shown, Hue::Green);
    EXPECT_GT(r.left, 0);
    EXPECT_LT(r.right, shown.width);
    EXPECT_LT(r.bottom, shown.height);

    ASSERT_TRUE(x->tapKey("F12"));
    std::string written;
    const bool printed = waitUntil(
        [&] {
            std::istringstream lines(demo->standardOutput());
            for (std::string line; std::getline(lines, line);)
                if (line.rfind(shots + "/tessara-", 0) == 0)
                    written = line;
            return !written.empty();
        },
        kPictureTimeout, Milliseconds(50));
    ASSERT_TRUE(printed) << "no screenshot path on stdout:\n" << demo->standardOutput();
    const Picture file = loadImage(written);
    ASSERT_FALSE(file.empty()) << written;
    EXPECT_TRUE(framed(file, Hue::Green)) << describe(hueBounds(file, Hue::Green));
}

// Every kind of file the viewer cannot show is refused in one line that
// names it and says why, with status 1, before the engine starts (it would
// say so on standard output) and before any window.
TEST_F(ViewerTest, BadFilesOfEveryKindAreRefusedBeforeAWindow)
{
    const std::string folder = modelFolder();
    const std::string good = folder + "/good.vxo";
    ASSERT_TRUE(writeVxoFile(good.c_str(), solidBox(2, 2, 2, kStoredGreen)));
    fs::create_directories(folder + "/folder.vox");
    std::ofstream(folder + "/empty.vxo");
    std::ofstream(folder + "/text.vox") << "hello";
    std::ofstream(folder + "/notes.txt") << "VXO";
    const Bytes whole = encodeVxo(solidBox(8, 8, 8, kStoredGreen));
    ASSERT_TRUE(writeBytes(folder + "/short.vxo", Bytes(whole.begin(), whole.end() - 100)));
    ASSERT_TRUE(writeVxoFile((folder + "/huge.vxo").c_str(), solidBox(300, 1, 2, kStoredGreen)));
    PlainVolume hollow = solidBox(4, 4, 4, kStoredGreen);
    hollow.cells.assign(hollow.cells.size(), 0);
    ASSERT_TRUE(writeVxoFile((folder + "/hollow.vxo").c_str(), hollow));
    const Bytes vox = solidSceneVox(8);
    ASSERT_TRUE(writeBytes(folder + "/cut.vox", Bytes(vox.begin(), vox.begin() + long(vox.size()) / 3)));

    struct Case
    {
        std::vector<std::string> args;
        std::string named;  // the file the line names
        std::string why;    // a part of the reason
    };
    const Case cases[] = {
        {{folder + "/missing.vxo"}, folder + "/missing.vxo", "No such file"},
        {{folder + "/folder.vox"}, folder + "/folder.vox", "not a regular file"},
        {{folder + "/empty.vxo"}, folder + "/empty.vxo", "empty"},
        {{folder + "/text.vox"}, folder + "/text.vox", ""},
        {{"--view", folder + "/notes.txt"}, folder + "/notes.txt", "not a .vox or .vxo file"},
        {{folder + "/short.vxo"}, folder + "/short.vxo", "ends inside the cells"},
        {{folder + "/huge.vxo"}, folder + "/huge.vxo", "1 to 256 cells on every side"},
        {{folder + "/hollow.vxo"}, folder + "/hollow.vxo", "no voxel"},
        {{folder + "/cut.vox"}, folder + "/cut.vox", ""},
        {{good, folder + "/missing.vxo"}, folder + "/missing.vxo", "No such file"},
    };
    const std::string display = server->display();
    int run = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.named);
        TessaraProcess program(testName() + "-" + std::to_string(run++));
        ASSERT_TRUE(program.start(&display, programFolder(), c.args));
        ASSERT_TRUE(program.process().waitForExit(kExitTimeout)) << "still running";
        EXPECT_TRUE(program.process().status().exited);
        EXPECT_EQ(program.process().status().code, 1);
        const std::string error = program.standardError();
        const std::string start = "tessara: " + c.named + ": ";
        EXPECT_EQ(error.rfind(start, 0), 0u) << error;
        EXPECT_NE(error.find(c.why, start.size()), std::string::npos) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_EQ(error.back(), '\n');
        EXPECT_EQ(program.standardOutput(), "") << "the engine started";
    }
    EXPECT_EQ(x->findWindow(kTitle), 0u);
}

} // namespace e2e
