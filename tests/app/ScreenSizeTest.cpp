#include <gtest/gtest.h>

#include "app/ScreenSize.h"

using irr::core::dimension2du;

// A window fits when neither side is larger than the screen's; an unknown
// screen (0 by 0) takes any size, since nothing can be said about it.
TEST(ScreenSize, WindowFitsScreen)
{
    struct Case
    {
        dimension2du window, screen;
        bool fits;
    };
    const Case cases[] = {
        {{1024, 768}, {1024, 768}, true},
        {{320, 240}, {1024, 768}, true},
        {{1025, 768}, {1024, 768}, false},
        {{1024, 769}, {1024, 768}, false},
        {{1280, 600}, {1920, 540}, false},
        {{3840, 2160}, {0, 0}, true},
        {{3840, 2160}, {1024, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.window.Width) + "x" + std::to_string(c.window.Height) + " on " +
                     std::to_string(c.screen.Width) + "x" + std::to_string(c.screen.Height));
        std::string error;
        EXPECT_EQ(windowFitsScreen(c.window, c.screen, error), c.fits);
        EXPECT_EQ(error.empty(), c.fits) << error;
    }
    std::string error;
    windowFitsScreen({1280, 800}, {1024, 768}, error);
    EXPECT_EQ(error, "--size 1280x800 is larger than the screen (1024x768)");
}
