#include <gtest/gtest.h>

#include <vector>

#include "RaycastFixtures.h"
#include "raycast/LitHit.h"
#include "raycast/VoxelRaycaster.h"

using namespace irr;
using core::vector3df;

namespace {

// Red as stored, and the lightened red flat mode shows.
const video::SColor kStoredRed(0xFFFF0000);
const video::SColor kShownRed(0xFFFF8080);

// The grid of a ray caster: a floor ten layers deep, and one cell standing
// on it at (20, 10, 20); value 1 is red.
void floorWithAPost(VoxelRaycaster& raycaster)
{
    VoxelObject& grid = *raycaster.grid;
    makeVolume(grid, grid.sizeX, grid.sizeY, grid.sizeZ, {kShownRed});
    grid.storedPalette[0] = kStoredRed;
    for (s32 y = 0; y < 10; ++y)
        for (s32 z = 0; z < grid.sizeZ; ++z)
            for (s32 x = 0; x < grid.sizeX; ++x)
                setCell(grid, x, y, z, 1);
    setCell(grid, 20, 10, 20, 1);
}

u32 expectedLight(int axis, int sign, std::vector<int> levels, f32 fu, f32 fv)
{
    return litColour(kStoredRed, lightOnFace(faceLightOnAxis(axis, sign), levels.data(), fu, fv)).color;
}

} // namespace

TEST(EnteredFace, TheLastPlaneCrossedUnlessItsFaceIsHidden)
{
    struct Case
    {
        const char* name;
        vector3df origin, direction;
        int hiddenAxis, hiddenSign;  // a face the cell in front covers; axis -1: none
        int axis, sign;
        f32 fu, fv;
    };
    const f32 r = 0.70710678f;
    const Case cases[] = {
        {"down onto the top", {2.25f, 9.0f, 2.75f}, {0, -1, 0}, -1, 0, 1, 1, 0.75f, 0.25f},
        {"along +z onto the front", {2.5f, 2.25f, -4.0f}, {0, 0, 1}, -1, 0, 2, -1, 0.5f, 0.25f},
        {"along -x onto the right", {9.0f, 2.5f, 2.75f}, {-1, 0, 0}, -1, 0, 0, 1, 0.5f, 0.75f},
        {"down and forward, top crossed last", {2.5f, 4.5f, 0.8f}, {0, -r, r}, -1, 0, 1, 1, 0.3f, 0.5f},
        {"down and forward, front crossed last", {2.5f, 6.0f, -1.5f}, {0, -r, r}, -1, 0, 2, -1, 0.5f, 0.5f},
        // Where the front's plane is crossed lies above the cell: its edge.
        {"the top hidden: the front instead", {2.5f, 4.5f, 0.8f}, {0, -r, r}, 1, 1, 2, -1, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto open = [&](int axis, int sign) { return !(axis == c.hiddenAxis && sign == c.hiddenSign); };
        const EnteredFace face = enteredFace(2, 2, 2, c.origin, c.direction, open);
        EXPECT_EQ(face.axis, c.axis);
        EXPECT_EQ(face.sign, c.sign);
        EXPECT_NEAR(face.fu, c.fu, 1e-5f);
        EXPECT_NEAR(face.fv, c.fv, 1e-5f);
    }
}

TEST(LitTrace, HitsTakeTheStoredColourTheSunAndTheOcclusionOfTheFaceTheRayEnters)
{
    VoxelRaycaster raycaster;
    floorWithAPost(raycaster);
    raycaster.lit = true;
    disableAllRays(raycaster);
    // Straight down onto the middle of a floor cell far from the post, of
    // the one beside it (the post is the +x side of its two +x corners),
    // and along +z onto the middle of the post's front, above the floor.
    VoxelRay& far = aimRay(raycaster, 0, 0, vector3df(5.5f, 60.5f, 5.5f), vector3df(0, -1, 0), 1, 100);
    VoxelRay& beside = aimRay(raycaster, 0, 1, vector3df(19.5f, 60.5f, 20.5f), vector3df(0, -1, 0), 1, 100);
    VoxelRay& front = aimRay(raycaster, 0, 2, vector3df(20.5f, 10.5f, 0.25f), vector3df(0, 0, 1), 1, 100);
    for (VoxelRay* ray : {&far, &beside, &front})
        raycaster.traceRay(*ray);

    // A top face's edge axes are z then x; a front face's x then y.
    EXPECT_EQ(far.color.color, expectedLight(1, 1, {3, 3, 3, 3}, 0.5f, 0.5f));
    EXPECT_EQ(far.color.color, litColour(kStoredRed, faceLightOnAxis(1, 1)).color);
    EXPECT_EQ(beside.color.color, expectedLight(1, 1, {3, 3, 2, 2}, 0.5f, 0.5f));
    // The floor in front of the post: a side below each lower corner and
    // a corner cell beside it.
    EXPECT_EQ(front.color.color, expectedLight(2, -1, {1, 1, 3, 3}, 0.5f, 0.5f));
    EXPECT_LT(video::SColor(beside.color).getRed(), video::SColor(far.color).getRed());
    EXPECT_LT(video::SColor(front.color).getRed(), video::SColor(far.color).getRed());
    for (VoxelRay* ray : {&far, &beside, &front})
        EXPECT_EQ(video::SColor(ray->color).getGreen(), 0u) << "the stored red, not the shown one";
}

TEST(LitTrace, FlatPicturesStayTheSameAfterLitOnes)
{
    VoxelRaycaster raycaster;
    floorWithAPost(raycaster);
    fillHills(*raycaster.grid);
    std::vector<u32> flat(256 * 256), lit(256 * 256), again(256 * 256);
    raycaster.traceToTexture(flat.data());
    raycaster.lit = true;
    raycaster.traceToTexture(lit.data());
    raycaster.lit = false;
    raycaster.traceToTexture(again.data());
    EXPECT_EQ(again, flat);
    EXPECT_NE(lit, flat);
}
