// The row of models as the window shows it: each model turns where the
// row's layout puts it (from x = 30, each the width of the one before and
// 8 cells further, all at z = 64) and stands on the ground there. The
// pixels that change while the models turn are the models; the same scene
// in the null driver's camera says where each should be on the screen.
// With a model file missing, its slot stays empty and the row closes up.

#include <algorithm>
#include <cmath>

#include "HudFixture.h"
#include "ReferenceScene.h"

namespace e2e {
namespace {

// Below the HUD: the FPS figure changes too.
const Region kScene{0, 60, 800, 600};
// The window at the map's near right edge shows models 4 to 7, and no
// emitter: nothing but the models moves there.
const int kWindowX = 128;
// Crossing the map takes two seconds at 64 cells a second.
const Milliseconds kHoldToTheEdge(3000);

// Where a turning model may cover the screen: the projection of the
// upright cylinder around it, from the ground to its top.
struct Expected
{
    int slot;
    Region sweep;
    int groundY;  // screen row of the ground under the model's centre
    int topY;     // screen row of the model's top above its centre
};

std::vector<Expected> expectedModels(ReferenceScene& reference)
{
    std::vector<Expected> models;
    for (int slot = 0; slot < 8; ++slot)
    {
        const VoxelObject& model = reference.model(slot);
        const irr::core::vector3df centre = reference.modelCentre(slot);
        if (model.sizeX <= 0 || centre.X < kWindowX || centre.X > kWindowX + 128)
            continue;
        const float ground = centre.Y - float(model.sizeY / 2);
        const Region sweep = reference.modelSweep(slot);
        int gx = 0, gy = 0, tx = 0, ty = 0;
        reference.toWindow({centre.X, ground, centre.Z}, gx, gy);
        reference.toWindow({centre.X, ground + float(model.sizeY), centre.Z}, tx, ty);
        models.push_back(Expected{slot, sweep, gy, ty});
    }
    return models;
}

unsigned channelDistance(Rgb a, Rgb b)
{
    const auto distance = [](unsigned u, unsigned v) { return u > v ? u - v : v - u; };
    return std::max(distance(red(a), red(b)),
                    std::max(distance(green(a), green(b)), distance(blue(a), blue(b))));
}

Region grown(Region r, int by)
{
    return Region{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

bool inside(Region r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

struct RowCase
{
    const char* name;
    std::vector<std::string> removed;
    int invalidPerLoad;
};

void PrintTo(const RowCase& c, std::ostream* out)
{
    *out << c.name;
}

class ModelRowTest : public HudTest, public ::testing::WithParamInterface<RowCase>
{
};

TEST_P(ModelRowTest, ModelsTurnWhereTheRowPutsThemOnTheGround)
{
    const RowCase& c = GetParam();
    RunFolderCopy folder(c.removed);
    ASSERT_TRUE(folder.ready()) << folder.error();
    ReferenceScene reference(folder.path());
    ASSERT_TRUE(reference.ready());
    reference.scrollTo(kWindowX, 0);
    const std::vector<Expected> models = expectedModels(reference);
    ASSERT_FALSE(models.empty());

    ASSERT_NO_FATAL_FAILURE(startDemo(folder.path()));
    expectFigures("start", Figures{kPositive, 0, 0});
    ASSERT_TRUE(x->holdKey("Right", kHoldToTheEdge));

    // Every pixel that changes between two grabs, until each model has
    // turned through enough of its place to show it.
    std::vector<char> changed(800 * 600, 0);
    Picture previous = shoot("row-first");
    ASSERT_EQ(previous.width, 800);
    ASSERT_EQ(previous.height, 600);
    const auto changedIn = [&](Region r) {
        r = clip(previous, r);
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += changed[size_t(y) * 800 + size_t(x)];
        return count;
    };
    waitForPicture("row-turned", [&](const Picture& p) {
        if (p.width != 800 || p.height != 600)
            return false;
        for (int y = kScene.top; y < kScene.bottom; ++y)
            for (int x = kScene.left; x < kScene.right; ++x)
                if (channelDistance(previous.at(x, y), p.at(x, y)) > kPixelTolerance)
                    changed[size_t(y) * 800 + size_t(x)] = 1;
        previous = p;
        for (const Expected& m : models)
            if (changedIn(m.sweep) < 400)
                return false;
        return true;
    });

    int total = 0;
    int stray = 0;
    for (int y = kScene.top; y < kScene.bottom; ++y)
        for (int x = kScene.left; x < kScene.right; ++x)
        {
            if (!changed[size_t(y) * 800 + size_t(x)])
                continue;
            ++total;
            bool ofAModel = false;
            for (const Expected& m : models)
                ofAModel = ofAModel || inside(grown(m.sweep, 6), x, y);
            stray += ofAModel ? 0 : 1;
        }
    EXPECT_LT(stray, total / 50 + 20) << stray << " of " << total
                                      << " changed pixels lie where no model stands";
    for (const Expected& m : models)
    {
        EXPECT_GE(changedIn(m.sweep), 400) << "model " << m.slot << " does not turn at x "
                                           << m.sweep.left << " to " << m.sweep.right;
        // On the ground: the turning reaches down to the ground under the
        // model's centre, and up to its top over it, not further.
        int lowest = -1;
        int highest = 100000;
        const Region r = clip(previous, grown(m.sweep, 6));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (changed[size_t(y) * 800 + size_t(x)])
                {
                    lowest = std::max(lowest, y);
                    highest = std::min(highest, y);
                }
        EXPECT_GE(lowest, m.groundY - 3) << "model " << m.slot << " does not reach the ground";
        EXPECT_LE(highest, m.topY + 3) << "model " << m.slot << " does not reach its height";
        RecordProperty("model_" + std::to_string(m.slot),
                       "sweep " + std::to_string(m.sweep.top) + ".." + std::to_string(m.sweep.bottom) +
                           " changed " + std::to_string(highest) + ".." + std::to_string(lowest) +
                           " top " + std::to_string(m.topY) + " ground " + std::to_string(m.groundY));
    }

    // Two more loads: every missing file is reported once per load.
    ASSERT_TRUE(x->tapKey("m"));
    ASSERT_TRUE(x->tapKey("m"));
    ASSERT_TRUE(x->tapKey("r"));
    expectFigures("voxels", Figures{0, 14070, kPositive});
    ASSERT_TRUE(quitWithStatusZero());
    const std::string output = demo->standardOutput();
    EXPECT_EQ(countOutputLines(output, "invalid file"), 3 * c.invalidPerLoad) << output;
}

INSTANTIATE_TEST_SUITE_P(Files, ModelRowTest,
                         ::testing::Values(RowCase{"AllModels", {}, 0},
                                           RowCase{"Tank2Missing", {"data/tank2.vxo"}, 1}),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

} // namespace
} // namespace e2e
