// The HUD's white text over light ground: on map 2 the key help lies over
// snow and rock, and every white pixel of it must still have a dark edge
// on all sides.

#include <algorithm>

#include "DemoFixture.h"

namespace e2e {
namespace {

const Region kHudArea{0, 0, 800, 64};  // both HUD texts, their outline included

bool isDark(Rgb c)
{
    return std::max({red(c), green(c), blue(c)}) <= 16;
}

// Light ground: bright, but not the text's own white.
bool isLight(Rgb c)
{
    return c != kWhite && std::min({red(c), green(c), blue(c)}) >= 150;
}

// White pixels of the region with a neighbour (of eight) that is neither
// white nor dark: text whose edge melts into the ground behind it.
int unframedWhite(const Picture& picture, Region region)
{
    region = clip(picture, region);
    int count = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
        {
            if (picture.at(x, y) != kWhite)
                continue;
            bool framed = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height)
                        continue;
                    const Rgb n = picture.at(nx, ny);
                    framed = framed && (n == kWhite || isDark(n));
                }
            count += framed ? 0 : 1;
        }
    return count;
}

} // namespace

TEST_F(DemoTest, HudTextKeepsADarkOutlineOverTheSnow)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture start = waitForFirstFrame("map1");
    ASSERT_EQ(countPixels(start, start.whole(), kUnpainted), 0);

    ASSERT_TRUE(x->tapKey("m"));
    const Picture map2 = waitForPicture("map2", [&](const Picture& p) {
        return changedFraction(start, p, kPixelTolerance) > 0.3 && countPixelsWhere(p, kHudArea, isLight) > 2000;
    });
    // The test means something only with light ground behind the text.
    ASSERT_GT(countPixelsWhere(map2, kHudArea, isLight), 2000) << "no snow behind the HUD on map 2";
    ASSERT_GT(countPixels(map2, kHudArea, kWhite), 1000) << "no HUD text";
    EXPECT_EQ(unframedWhite(map2, kHudArea), 0);
    EXPECT_TRUE(demo->process().running());
}

} // namespace e2e
