/*
 * Checks the table of 128 by 128 rays that a VoxelRaycaster holds once constructed and that
 * setupRays refills for the straight or diagonal view. The tests only read that table and the
 * start state; none of them traces a ray. Entry step 0 marks a ray that is left out of tracing, so
 * entry and exit steps decide which rays count. The last test walks the rays itself and shows how
 * the step numbers expected in the others come about.
 */
#include <gtest/gtest.h>

#include <set>

#include "RaycastFixtures.h"
#include "raycast/VoxelRaycaster.h"

using namespace irr;

namespace {

// Both row bounds are inclusive.
s32 tracedRays(const VoxelRaycaster& raycaster, s32 firstRow, s32 lastRow)
{
    s32 count = 0;
    for (s32 r = firstRow; r <= lastRow; ++r)
        for (s32 c = 0; c < raycaster.raysWide; ++c)
            count += raycaster.rays[r * raycaster.raysWide + c].entryStep != 0;
    return count;
}

} // namespace

TEST(VoxelRaycaster, StartsWithAnEmptyGridOfOneWhiteColourInTheStraightView)
{
    VoxelRaycaster raycaster;
    ASSERT_NE(raycaster.grid, nullptr);
    EXPECT_EQ(raycaster.grid->sizeX, 128);
    EXPECT_EQ(raycaster.grid->sizeY, 64);
    EXPECT_EQ(raycaster.grid->sizeZ, 128);
    ASSERT_EQ(raycaster.grid->paletteSize, 1);
    EXPECT_EQ(raycaster.grid->palette[0].color, 0xFFFFFFFFu);
    s32 solid = 0;
    // Summed rather than asserted per cell, so a filled grid gives one failure instead of up to a
    // million.
    for (s32 i = 0; i < 128 * 64 * 128; ++i)
        solid += raycaster.grid->cells[i] != 0;
    EXPECT_EQ(solid, 0);
    EXPECT_EQ(raycaster.raysWide, 128);
    EXPECT_EQ(raycaster.raysHigh, 128);
    EXPECT_EQ(raycaster.rayCount, 0);
    EXPECT_EQ(raycaster.traceCount, 0);
    EXPECT_FALSE(raycaster.diagonalView);
    EXPECT_EQ(raycaster.eyeX, 64);
    EXPECT_EQ(raycaster.eyeY, 100);
    EXPECT_EQ(raycaster.eyeZ, -80);
}

// Step k stands at origin + (k + 1) * direction, and casting to s32 cuts toward zero, so a ray is
// below the floor only once y reaches -1. For row 0 that takes 101 / 0.866 = 116.6, so 117 moves,
// which is step 116. Row 127 instead leaves through the back, at z 128: 208 / 0.9649 = 215.6, step
// 215.
TEST(SetupRays, StraightViewRaysOfTheCentreColumn)
{
    struct Case
    {
        s32 row;
        f32 dirY, dirZ;
        s32 entryStep, exitStep;
    };
    // Row 0 leaves the grid through the floor after 116 steps, before it
    // would reach the front slab at step 158, so it is never traced.
    const Case cases[] = {
        {0, -0.8660f, 0.5f, 0, 116},
        {64, -0.551f, 0.8345f, 94, 183},
        {127, -0.2626f, 0.9649f, 81, 215},
    };
    VoxelRaycaster raycaster;
    for (const Case& c : cases)
    {
        const VoxelRay& ray = rayAt(raycaster, c.row, 64);
        EXPECT_EQ(ray.origin, core::vector3df(64, 100, -80)) << "row " << c.row;
        EXPECT_EQ(ray.direction.X, 0.0f) << "row " << c.row;
        EXPECT_NEAR(ray.direction.Y, c.dirY, 5e-4) << "row " << c.row;
        EXPECT_NEAR(ray.direction.Z, c.dirZ, 5e-4) << "row " << c.row;
        EXPECT_EQ(ray.entryStep, c.entryStep) << "row " << c.row;
        EXPECT_EQ(ray.exitStep, c.exitStep) << "row " << c.row;
        EXPECT_EQ(ray.row, c.row);
        EXPECT_EQ(ray.column, 64);
    }
}

TEST(SetupRays, StraightViewTracesNoRayOfTheLowest18Rows)
{
    VoxelRaycaster raycaster;
    // The 110 rows above the lowest 18 hold 14080 rays, so ten of those are left out as well.
    EXPECT_EQ(tracedRays(raycaster, 0, 127), 14070);
    EXPECT_EQ(tracedRays(raycaster, 0, 17), 0);
    EXPECT_GT(tracedRays(raycaster, 18, 18), 0);
}

TEST(SetupRays, DiagonalViewEyeSitsAtTheLeftEdge)
{
    VoxelRaycaster raycaster;
    raycaster.setupRays(true);
    EXPECT_TRUE(raycaster.diagonalView);
    EXPECT_EQ(raycaster.eyeX, 0);
    const VoxelRay& ray = rayAt(raycaster, 0, 127);
    EXPECT_EQ(ray.origin, core::vector3df(0, 100, -80));
    EXPECT_LT(ray.direction.X, 0.0f);
    // From x = 0 the ray drifts out past the left side, reaching x = -1 on its seventh move, long
    // before the front slab; hence the entry step of 0 below.
    EXPECT_EQ(ray.exitStep, 6);
    EXPECT_EQ(ray.entryStep, 0);
}

TEST(SetupRays, SwitchingViewTwiceRestoresTheStartTable)
{
    VoxelRaycaster fresh;
    VoxelRaycaster toggled;
    toggled.setupRays(!toggled.diagonalView);
    toggled.setupRays(!toggled.diagonalView);

    EXPECT_FALSE(toggled.diagonalView);
    EXPECT_EQ(toggled.eyeX, fresh.eyeX);
    s32 different = 0;
    for (s32 i = 0; i < 128 * 128; ++i)
    {
        const VoxelRay& a = fresh.rays[i];
        const VoxelRay& b = toggled.rays[i];
        // Directions are compared exactly, so a rebuild that accumulated rounding would show up.
        different += a.origin != b.origin || a.direction.X != b.direction.X ||
                     a.direction.Y != b.direction.Y || a.direction.Z != b.direction.Z ||
                     a.entryStep != b.entryStep || a.exitStep != b.exitStep ||
                     a.column != b.column || a.row != b.row || a.pixelIndex != b.pixelIndex;
    }
    EXPECT_EQ(different, 0);
}

TEST(SetupRays, EveryRayOwnsOneTwoByTwoBlockFromTheBottomRightCorner)
{
    VoxelRaycaster raycaster;
    struct Case
    {
        s32 row, column, pixelX, pixelY;
    };
    const Case cases[] = {
        {0, 0, 254, 254}, {127, 127, 0, 0}, {0, 127, 0, 254}, {127, 0, 254, 0}, {1, 64, 126, 252},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rayAt(raycaster, c.row, c.column).pixelIndex, c.pixelY * 256 + c.pixelX)
            << "row " << c.row << " column " << c.column;

    // Even x and y plus 128 * 128 distinct anchors mean that the two-by-two blocks tile the 256 by
    // 256 texture without overlap.
    std::set<s32> anchors;
    for (s32 i = 0; i < 128 * 128; ++i)
    {
        const VoxelRay& ray = raycaster.rays[i];
        ASSERT_EQ(ray.row * 128 + ray.column, i);
        anchors.insert(ray.pixelIndex);
        ASSERT_EQ(ray.pixelIndex % 2, 0);
        ASSERT_EQ((ray.pixelIndex / 256) % 2, 0);
    }
    EXPECT_EQ(anchors.size(), 128u * 128u);
}

TEST(SetupRays, EntryAndExitStepsMatchTheFull400StepScan)
{
    // The set-up may end a ray's scan at its exit; the steps must be those
    // of walking all 400 steps, in both views.
    VoxelRaycaster caster;
    for (bool diagonal : {false, true})
    {
        caster.setupRays(diagonal);
        for (s32 i = 0; i < caster.raysWide * caster.raysHigh; ++i)
        {
            const VoxelRay& ray = caster.rays[i];
            s32 entry = 0, exit = 0;
            core::vector3df p = ray.origin;
            for (f32 k = 0.0f; k < 400.0f; k += 1.0f)
            {
                // Moves before looking, and by repeated addition: origin + k * direction would
                // round differently and could shift a step by one.
                p += ray.direction;
                const s32 ix = s32(p.X), iy = s32(p.Y), iz = s32(p.Z);
                if (iz == 0 && entry == 0)
                    entry = s32(k);
                // Being above the grid or in front of it is no exit, because the eye itself starts
                // there.
                if (exit == 0 && (iy < 0 || iz >= 128 || ix >= 128 || ix < 0))
                    exit = s32(k);
            }
            // Also clears the entry when no exit was found, since exit is then still 0.
            if (entry > exit)
                entry = 0;
            ASSERT_EQ(ray.entryStep, entry) << "diagonal " << diagonal << " ray " << i;
            ASSERT_EQ(ray.exitStep, exit) << "diagonal " << diagonal << " ray " << i;
        }
    }
}
