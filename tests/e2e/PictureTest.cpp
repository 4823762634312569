// The measures the end-to-end tests judge pictures by, on pictures small
// enough to check by hand.

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "Picture.h"
#include "TessaraProcess.h"

namespace e2e {
namespace {

// Rows of characters, one pixel each: '.' black, '#' white, 'r' red,
// 'g' dark grey.
Picture pictureOf(const std::vector<std::string>& rows)
{
    Picture p;
    p.height = int(rows.size());
    p.width = int(rows[0].size());
    for (const std::string& row : rows)
        for (char c : row)
            p.pixels.push_back(c == '#' ? kWhite : c == 'r' ? rgb(255, 0, 0)
                             : c == 'g' ? rgb(40, 40, 40) : kBlack);
    return p;
}

TEST(Picture, RowBandsGroupAdjacentRowsOfTheColour)
{
    const Picture p = pictureOf({
        "#...",
        ".#..",
        "....",
        "..r.",  // another colour does not count
        "...#",
        "....",
        "#..#",
    });
    const std::vector<Band> bands = rowBands(p, p.whole(), kWhite);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].top, 0);
    EXPECT_EQ(bands[0].bottom, 2);
    EXPECT_EQ(bands[1].top, 4);
    EXPECT_EQ(bands[1].bottom, 5);
    EXPECT_EQ(bands[2].top, 6);
    EXPECT_EQ(bands[2].bottom, 7);

    // Only the region is looked at: column 3 alone has two bands.
    EXPECT_EQ(rowBands(p, Region{3, 0, 4, 7}, kWhite).size(), 2u);
    EXPECT_TRUE(rowBands(p, Region{1, 2, 3, 4}, kWhite).empty());
}

TEST(Picture, BoundsCountsAndColoursStayInsideTheRegion)
{
    const Picture p = pictureOf({
        ".....",
        ".#.r.",
        "..#..",
        "....#",
    });
    const Region all = boundsOf(p, p.whole(), kWhite);
    EXPECT_EQ(all.left, 1);
    EXPECT_EQ(all.top, 1);
    EXPECT_EQ(all.right, 5);
    EXPECT_EQ(all.bottom, 4);
    const Region part = boundsOf(p, Region{0, 0, 4, 3}, kWhite);
    EXPECT_EQ(part.right, 3);
    EXPECT_EQ(part.bottom, 3);
    const Region none = boundsOf(p, Region{0, 0, 1, 4}, kWhite);
    EXPECT_EQ(none.right - none.left, 0);

    EXPECT_EQ(countPixels(p, p.whole(), kWhite), 3);
    // A region reaching past the picture is cut to it.
    EXPECT_EQ(countPixels(p, Region{-5, -5, 50, 50}, kWhite), 3);
    EXPECT_EQ(distinctColours(p, p.whole()), 3);
    EXPECT_EQ(distinctColours(p, Region{0, 0, 1, 1}), 1);
    EXPECT_DOUBLE_EQ(blackFraction(p, p.whole()), 16.0 / 20.0);
    EXPECT_DOUBLE_EQ(blackFraction(p, Region{1, 1, 2, 2}), 0.0);
    EXPECT_DOUBLE_EQ(blackFraction(p, Region{2, 2, 2, 2}), 0.0);
}

TEST(Picture, DifferenceMeasures)
{
    const Picture a = pictureOf({"....", "...."});
    const Picture b = pictureOf({"#...", "...g"});
    EXPECT_DOUBLE_EQ(meanDifference(a, a), 0.0);
    EXPECT_DOUBLE_EQ(meanDifference(a, b), (255.0 + 40.0) / 8.0);
    EXPECT_DOUBLE_EQ(meanDifference(b, a), meanDifference(a, b));
    EXPECT_DOUBLE_EQ(changedFraction(a, b), 2.0 / 8.0);
    EXPECT_DOUBLE_EQ(changedFraction(a, b, 40), 1.0 / 8.0);
    EXPECT_DOUBLE_EQ(changedFraction(a, b, 255), 0.0);
    // Pictures of different sizes are as different as can be.
    const Picture wide = pictureOf({".....", "....."});
    EXPECT_DOUBLE_EQ(meanDifference(a, wide), 255.0);
    EXPECT_DOUBLE_EQ(changedFraction(a, wide), 1.0);
}

TEST(Picture, PngRoundTripKeepsEveryPixel)
{
    Picture p;
    p.width = 7;
    p.height = 3;
    for (int i = 0; i < p.width * p.height; ++i)
        p.pixels.push_back(rgb(unsigned(i * 12), unsigned(255 - i), unsigned((i * 37) % 256)));
    const std::string path = logsFolder() + "/picture-round-trip-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(savePng(p, path));
    const Picture back = loadImage(path);
    std::remove(path.c_str());
    ASSERT_EQ(back.width, p.width);
    ASSERT_EQ(back.height, p.height);
    EXPECT_EQ(back.pixels, p.pixels);
    EXPECT_TRUE(loadImage(path).empty());
}

} // namespace
} // namespace e2e
