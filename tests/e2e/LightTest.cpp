// L in the real window: flat (the start) to lit, lit with shadows (drawn as
// lit in polygon mode) and back to flat, which shows the very same pixels
// as before. Lit, the quiet corner's grass and trees show the light: the
// open tops facing the sun are the brightest common colour, and the feet
// of the terraces' steps and of the trees are darker than those tops.

#include <map>

#include "DemoFixture.h"

namespace e2e {
namespace {

unsigned luminance(Rgb c) { return (299 * red(c) + 587 * green(c) + 114 * blue(c)) / 1000; }

// The region's most common colour.
Rgb commonest(const Picture& picture, Region region)
{
    region = clip(picture, region);
    std::map<Rgb, int> counts;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            ++counts[picture.at(x, y)];
    Rgb best = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
        {
            most = count;
            best = colour;
        }
    return best;
}

// Share of the region's pixels darker than share times the brightness of
// the region's most common colour, black (the gaps) left out.
double darkerShare(const Picture& picture, Region region, double share)
{
    const double bar = share * luminance(commonest(picture, region));
    int all = 0;
    const int darker = countPixelsWhere(picture, region, [&](Rgb c) {
        if (c == kBlack)
            return false;
        ++all;
        return luminance(c) < bar;
    });
    return all ? double(darker) / all : 0.0;
}

// Share of the region's pixels brighter than its most common colour.
double brighterShare(const Picture& picture, Region region)
{
    const unsigned bar = luminance(commonest(picture, region)) + 4;
    const Region r = clip(picture, region);
    const int all = (r.right - r.left) * (r.bottom - r.top);
    const int brighter = countPixelsWhere(picture, region, [&](Rgb c) { return luminance(c) > bar; });
    return all ? double(brighter) / all : 0.0;
}

} // namespace

TEST_F(DemoTest, LCyclesFlatLitShadowsAndFlatComesBackToTheBit)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    const Picture flat = waitForFirstFrame("flat");
    ASSERT_NO_FATAL_FAILURE(waitForFrames(10, "the first frames"));
    const Picture settled = shoot("flat-settled");

    ASSERT_TRUE(x->tapKey("l"));
    const Picture lit = waitForPicture("lit", [&](const Picture& p) {
        return changedFraction(settled, crop(p, p.whole()), kPixelTolerance) > 0.0 &&
               changedFraction(crop(settled, kQuietCorner), crop(p, kQuietCorner), kPixelTolerance) > 0.3;
    });
    const double changed =
        changedFraction(crop(settled, kQuietCorner), crop(lit, kQuietCorner), kPixelTolerance);
    EXPECT_GT(changed, 0.3) << "L did not light the picture";

    const double flatDarker = darkerShare(settled, kQuietCorner, 0.8);
    const double litDarker = darkerShare(lit, kQuietCorner, 0.8);
    RecordProperty("flat_darker_share", std::to_string(flatDarker));
    RecordProperty("lit_darker_share", std::to_string(litDarker));
    RecordProperty("flat_brighter_share", std::to_string(brighterShare(settled, kQuietCorner)));
    RecordProperty("lit_brighter_share", std::to_string(brighterShare(lit, kQuietCorner)));
    // Occluded corners (the steps' feet, round the trunks) and faces
    // turned from the sun fall well below the open tops; the open tops in
    // the sun are the brightest the corner shows.
    EXPECT_GT(litDarker, flatDarker + 0.05);
    EXPECT_LT(brighterShare(lit, kQuietCorner), 0.02);

    ASSERT_TRUE(x->tapKey("l"));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(10, "L to shadows"));
    const Picture shadows = shoot("shadows");
    EXPECT_EQ(changedFraction(crop(lit, kQuietCorner), crop(shadows, kQuietCorner)), 0.0)
        << "polygon mode draws shadows as lit";

    ASSERT_TRUE(x->tapKey("l"));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(10, "L back to flat"));
    const Picture again = shoot("flat-again");
    EXPECT_EQ(changedFraction(crop(settled, kQuietCorner), crop(again, kQuietCorner)), 0.0)
        << "flat is not the same as before";
}

} // namespace e2e
