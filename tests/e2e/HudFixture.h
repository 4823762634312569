#pragma once
// End-to-end tests that read the HUD's figures: the status text read from
// every picture grabbed, waits until the figures say what a step expects,
// and the program's end by Q with its output.

#include <functional>
#include <sstream>
#include <string>

#include "DemoFixture.h"
#include "HudReader.h"

namespace e2e {

// What a frame's status text must say; kPositive for "some figure above 0".
const long kPositive = -2;

struct Figures
{
    long polygons;
    long rays;
    long traces;
};

inline bool figureMatches(long shown, long expected)
{
    return expected == kPositive ? shown > 0 : shown == expected;
}

inline bool figuresMatch(const StatusFigures& shown, const Figures& expected)
{
    return shown.complete && shown.fps > 0 && figureMatches(shown.polygons, expected.polygons) &&
           figureMatches(shown.rays, expected.rays) && figureMatches(shown.traces, expected.traces);
}

inline std::string describe(const Figures& f)
{
    const auto one = [](long v) { return v == kPositive ? std::string(">0") : std::to_string(v); };
    return "Polygons:" + one(f.polygons) + " Rays:" + one(f.rays) + " Traces:" + one(f.traces);
}

class HudTest : public DemoTest
{
protected:
    HudTest() : font(hudFontPath()) {}

    void SetUp() override
    {
        ASSERT_TRUE(font.ready()) << font.error();
        DemoTest::SetUp();
    }

    // Grabs until the status text reads completely and meets condition, or
    // kPictureTimeout passes; the last figures read either way.
    StatusFigures waitForStatus(const std::string& label,
                                const std::function<bool(const StatusFigures&)>& condition)
    {
        StatusFigures last;
        waitForPicture(label, [&](const Picture& p) {
            last = readStatus(font, p);
            return last.complete && condition(last);
        });
        return last;
    }

    // Waits until the frame shows these figures, and says so when it never does.
    StatusFigures expectFigures(const std::string& label, const Figures& expected)
    {
        const StatusFigures shown =
            waitForStatus(label, [&](const StatusFigures& s) { return figuresMatch(s, expected); });
        EXPECT_TRUE(figuresMatch(shown, expected))
            << label << ": wanted " << describe(expected) << " (and FPS above 0), read \""
            << shown.text << "\"";
        return shown;
    }

    // Holds key until the frame shows these figures.
    StatusFigures holdUntilFigures(const std::string& key, const std::string& label,
                                   const Figures& expected)
    {
        EXPECT_TRUE(x->pressKey(key)) << key;
        const StatusFigures shown = expectFigures(label, expected);
        x->releaseKey(key);
        return shown;
    }

    // Holds Q until the program ends; true when it ended with status 0.
    ::testing::AssertionResult quitWithStatusZero()
    {
        if (!x->pressKey("q"))
            return ::testing::AssertionFailure() << "cannot press Q";
        const bool ended = demo->process().waitForExit(kExitTimeout);
        x->releaseKey("q");
        if (!ended)
            return ::testing::AssertionFailure() << "still running " << kExitTimeout.count()
                                                 << " ms after Q";
        const ExitStatus status = demo->process().status();
        if (!status.exited || status.code != 0)
            return ::testing::AssertionFailure() << describe(status) << "; stderr:\n"
                                                 << demo->standardError();
        return ::testing::AssertionSuccess();
    }

    HudFont font;
};

} // namespace e2e
