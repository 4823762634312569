// What the window shows when data files are missing or foreign: a target
// texture that is absent or of the wrong size, and heightmaps that cannot be
// used in the middle of the M cycle. The HUD's figures tell what the ray
// caster did; the far corner of the map, which no emitter reaches, gives
// each terrain a Traces figure of its own.

#include <fstream>

#include "HudFixture.h"
#include "ReferenceScene.h"

namespace e2e {
namespace {

const long kStraightRays = 14070;
const long kDiagonalRays = 12265;

// Below the HUD's lines: the stretched target texture covers it in voxel mode.
const Region kBelowHud{0, 60, 800, 600};

// A 128 by 128 picture of one colour, written where the program looks
// for its target texture.
bool writeSmallTarget(const std::string& folder, Rgb colour)
{
    Picture small;
    small.width = 128;
    small.height = 128;
    small.pixels.assign(size_t(128) * 128, colour);
    return savePng(small, folder + "/target256x256.png");
}

// Share of the region's pixels within tolerance of colour in every channel.
double shareNear(const Picture& picture, Region region, Rgb colour, unsigned tolerance)
{
    region = clip(picture, region);
    long near = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
        {
            const Rgb c = picture.at(x, y);
            const auto close = [&](unsigned a, unsigned b) { return (a > b ? a - b : b - a) <= tolerance; };
            near += close(red(c), red(colour)) && close(green(c), green(colour)) &&
                    close(blue(c), blue(colour));
        }
    const long all = long(region.right - region.left) * long(region.bottom - region.top);
    return all > 0 ? double(near) / double(all) : 0.0;
}

struct TargetCase
{
    const char* name;
    bool small;   // a 128 by 128 texture instead of none at all
};

void PrintTo(const TargetCase& c, std::ostream* out)
{
    *out << c.name;
}

class TargetTextureTest : public HudTest, public ::testing::WithParamInterface<TargetCase>
{
};

// Voxel mode draws what it has, traces nothing and keeps running through
// the view switch and back to polygon mode.
TEST_P(TargetTextureTest, VoxelModeTracesNothingAndNothingBreaks)
{
    const TargetCase& c = GetParam();
    const Rgb colour = rgb(40, 120, 200);
    RunFolderCopy folder({"target256x256.png"});
    ASSERT_TRUE(folder.ready()) << folder.error();
    if (c.small)
    {
        ASSERT_TRUE(writeSmallTarget(folder.path(), colour));
    }
    ASSERT_NO_FATAL_FAILURE(startDemo(folder.path()));
    expectFigures("polygons", Figures{kPositive, 0, 0});

    // Voxel mode: the node is no longer drawn (Polygons 0), no ray is traced.
    ASSERT_TRUE(x->tapKey("r"));
    const StatusFigures voxel = expectFigures("voxels", Figures{0, 0, 0});
    const Picture shown = shoot("voxels-shown");
    if (c.small)
        EXPECT_GT(shareNear(shown, kBelowHud, colour, kPixelTolerance), 0.95) << "the small texture is not shown";
    else
        EXPECT_GT(blackFraction(shown, kBelowHud), 0.99) << "voxel mode without a texture is not black";

    // Another view and the arrows change nothing of that.
    ASSERT_TRUE(x->tapKey("p"));
    ASSERT_TRUE(x->holdKey("Up", Milliseconds(300)));
    const StatusFigures afterP = readStatus(font, shoot("after-p"));
    EXPECT_TRUE(figuresMatch(afterP, Figures{0, 0, 0})) << afterP.text;

    ASSERT_TRUE(x->tapKey("r"));
    expectFigures("polygons-again", Figures{kPositive, 0, 0});
    EXPECT_TRUE(quitWithStatusZero());
}

INSTANTIATE_TEST_SUITE_P(Files, TargetTextureTest,
                         ::testing::Values(TargetCase{"NoTargetTexture", false},
                                           TargetCase{"Target128x128", true}),
                         [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

// hm2 foreign, hm3 missing: the M presses that would show them keep the
// terrain shown before, the next M goes on with hm4 and then hm1.
TEST_F(HudTest, UnusableHeightmapsKeepThePreviousTerrainAndTheCycleGoesOn)
{
    RunFolderCopy folder({"data/hm3.vxo"});
    ASSERT_TRUE(folder.ready()) << folder.error();
    {
        std::ofstream foreign(folder.path() + "/data/hm2.vxo", std::ios::binary | std::ios::trunc);
        foreign << "PNG? no: a file that is not a volume at all, long enough to be read.";
        ASSERT_TRUE(bool(foreign));
    }

    // The figures of the far right corner for the first and the fourth
    // heightmap, from the program's own data.
    ReferenceScene reference(programFolder());
    ASSERT_TRUE(reference.ready());
    reference.scrollTo(128, 128);
    const ReferenceScene::Trace firstStraight = reference.trace(false);
    const ReferenceScene::Trace firstDiagonal = reference.trace(true);
    for (int load = 0; load < 3; ++load)
        reference.loadNextMap();
    reference.scrollTo(128, 128);
    const ReferenceScene::Trace fourthStraight = reference.trace(false);
    ASSERT_NE(fourthStraight.traces, firstStraight.traces);

    ASSERT_NO_FATAL_FAILURE(startDemo(folder.path()));
    expectFigures("polygons", Figures{kPositive, 0, 0});
    ASSERT_TRUE(x->tapKey("r"));
    expectFigures("voxels", Figures{0, kStraightRays, kPositive});
    // Nothing tells the place on the way; the far corner's figure does.
    ASSERT_TRUE(x->pressKey("Up"));
    ASSERT_TRUE(x->pressKey("Right"));
    const StatusFigures corner = expectFigures("map-1", Figures{0, kStraightRays, firstStraight.traces});
    x->releaseKey("Up");
    x->releaseKey("Right");
    ASSERT_TRUE(figuresMatch(corner, Figures{0, kStraightRays, firstStraight.traces}));

    // Each M is followed by P, which the program handles after it: once
    // the other view shows, the M before it has been handled too.
    ASSERT_TRUE(x->tapKey("m"));
    ASSERT_TRUE(x->tapKey("p"));
    expectFigures("foreign-map-2", Figures{0, kDiagonalRays, firstDiagonal.traces});
    ASSERT_TRUE(x->tapKey("m"));
    ASSERT_TRUE(x->tapKey("p"));
    expectFigures("missing-map-3", Figures{0, kStraightRays, firstStraight.traces});
    ASSERT_TRUE(x->tapKey("m"));
    expectFigures("map-4", Figures{0, kStraightRays, fourthStraight.traces});
    ASSERT_TRUE(x->tapKey("m"));
    expectFigures("map-1-again", Figures{0, kStraightRays, firstStraight.traces});
    ASSERT_TRUE(quitWithStatusZero());

    const std::string output = demo->standardOutput();
    EXPECT_EQ(countOutputLines(output, "not a VXO file"), 1) << output;
    EXPECT_EQ(countOutputLines(output, "invalid file"), 1) << output;
}

} // namespace
} // namespace e2e
