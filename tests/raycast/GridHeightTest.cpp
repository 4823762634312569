#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "RaycastFixtures.h"
#include "raycast/VoxelRaycaster.h"

using namespace irr;

namespace {

// What a ray table holds once set up, field by field, to compare tables
// to the bit.
std::vector<u8> tableBytes(const VoxelRaycaster& caster)
{
    std::vector<u8> bytes;
    for (s32 i = 0; i < caster.raysWide * caster.raysHigh; ++i)
    {
        const VoxelRay& ray = caster.rays[i];
        const s32 fields[] = {ray.entryStep, ray.exitStep, ray.column, ray.row, ray.pixelIndex};
        const u8* parts[] = {reinterpret_cast<const u8*>(&ray.origin),
                             reinterpret_cast<const u8*>(&ray.direction),
                             reinterpret_cast<const u8*>(fields)};
        const size_t sizes[] = {sizeof(ray.origin), sizeof(ray.direction), sizeof(fields)};
        for (int p = 0; p < 3; ++p)
            bytes.insert(bytes.end(), parts[p], parts[p] + sizes[p]);
    }
    return bytes;
}

std::string viewName(s32 height, bool diagonal)
{
    return "height " + std::to_string(height) + (diagonal ? ", diagonal" : ", straight");
}

const s32 kHeights[] = {1, 16, 64, 128, 256};

} // namespace

// The usual height keeps the specified table to the bit, however often the
// grid has been fitted to other heights in between, in both views.
TEST(FitGridHeight, TheUsualHeightKeepsTheSpecifiedTable)
{
    for (bool diagonal : {false, true})
    {
        VoxelRaycaster fresh, refitted;
        fresh.setupRays(diagonal);
        refitted.setupRays(diagonal);
        const std::vector<u8> specified = tableBytes(fresh);
        refitted.fitGridHeight(64);
        EXPECT_TRUE(tableBytes(refitted) == specified) << viewName(64, diagonal);
        for (s32 height : {256, 16, 128})
            refitted.fitGridHeight(height);
        refitted.fitGridHeight(64);
        EXPECT_EQ(refitted.grid->sizeY, 64);
        EXPECT_EQ(refitted.eyeY, 100);
        EXPECT_EQ(refitted.diagonalView, diagonal);
        EXPECT_TRUE(tableBytes(refitted) == specified) << viewName(64, diagonal) << " after refits";
    }
}

// Every height gets a grid of its own height with the usual width and
// depth, an eye as high over the grid's top as the usual one (never lower
// than it), the usual directions, and entry and exit steps by the scan's
// rules over the positions seen from that eye.
TEST(FitGridHeight, EveryHeightGetsItsGridAndATableByTheSameRules)
{
    VoxelRaycaster usual;
    for (s32 height : kHeights)
        for (bool diagonal : {false, true})
        {
            const std::string name = viewName(height, diagonal);
            usual.setupRays(diagonal);
            VoxelRaycaster caster;
            caster.setupRays(diagonal);
            caster.fitGridHeight(height);
            ASSERT_EQ(caster.grid->sizeX, 128) << name;
            ASSERT_EQ(caster.grid->sizeY, height) << name;
            ASSERT_EQ(caster.grid->sizeZ, 128) << name;
            ASSERT_EQ(caster.grid->paletteSize, 1) << name;
            EXPECT_EQ(caster.diagonalView, diagonal) << name;
            EXPECT_EQ(caster.eyeX, diagonal ? 0 : 64) << name;
            EXPECT_EQ(caster.eyeY, 100 + std::max(0, height - 64)) << name;
            EXPECT_EQ(caster.eyeZ, -80) << name;

            s32 traced = 0;
            for (s32 i = 0; i < caster.raysWide * caster.raysHigh; ++i)
            {
                const VoxelRay& ray = caster.rays[i];
                ASSERT_EQ(ray.origin, core::vector3df(f32(caster.eyeX), f32(caster.eyeY), -80.0f))
                    << name << ", ray " << i;
                // The eye only moves up: the directions are the view's own.
                ASSERT_TRUE(ray.direction.equals(usual.rays[i].direction, 1e-6f)) << name << ", ray " << i;
                s32 entry = 0, exit = 0;
                core::vector3df p = ray.origin;
                for (s32 k = 0; k < 400; ++k)
                {
                    p += ray.direction;
                    const s32 ix = s32(p.X), iy = s32(p.Y), iz = s32(p.Z);
                    if (iz == 0 && entry == 0)
                        entry = k;
                    if (exit == 0 && (iy < 0 || iz >= 128 || ix >= 128 || ix < 0))
                        exit = k;
                }
                if (entry > exit)
                    entry = 0;
                ASSERT_EQ(ray.entryStep, entry) << name << ", ray " << i;
                ASSERT_EQ(ray.exitStep, exit) << name << ", ray " << i;
                traced += entry != 0;
            }
            // The table reaches the grid for most of the picture whatever
            // the height (14070 rays in the usual straight view).
            EXPECT_GT(traced, 128 * 128 / 2) << name;
        }
}

// The grid for a terrain: the usual one up to 48 layers and at 64, else
// room above the terrain's top.
TEST(FitTerrainHeight, GridHeightsForTerrainHeights)
{
    const s32 cases[][2] = {{1, 64}, {16, 64}, {48, 64}, {64, 64}, {80, 96}, {128, 144}, {256, 272}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(gridHeightFor(c[0]), c[1]) << c[0];
        VoxelRaycaster caster;
        caster.fitTerrainHeight(c[0]);
        EXPECT_EQ(caster.grid->sizeY, c[1]) << c[0];
        EXPECT_EQ(caster.shadingHeight, c[0]) << c[0];
    }
}

// The whole height is seen: over a floor one cell high with a column
// rising to the terrain's top at the window's middle, the top face of the
// column is hit by some ray, in both views and at every height, and the
// floor shows. (The usual 64 layers keep
// the specified grid, whose top layer ends every walk.)
TEST(FitTerrainHeight, TheTopOfTheHighestColumnIsSeen)
{
    for (s32 height : {1, 16, 128, 256})
        for (bool diagonal : {false, true})
        {
            const std::string name = viewName(height, diagonal);
            VoxelRaycaster caster;
            caster.fitTerrainHeight(height);
            caster.setupRays(diagonal);
            makeVolume(*caster.grid, 128, caster.grid->sizeY, 128,
                       {video::SColor(0xFF808080), video::SColor(0xFFFF0000)});
            for (s32 z = 0; z < 128; ++z)
                for (s32 x = 0; x < 128; ++x)
                    setCell(*caster.grid, x, 0, z, 1);
            const s32 columnX = diagonal ? 32 : 64;
            for (s32 y = 0; y < height; ++y)
                for (s32 z = 60; z < 68; ++z)
                    for (s32 x = columnX - 4; x < columnX + 4; ++x)
                        setCell(*caster.grid, x, y, z, 2);
            std::vector<u32> pixels(256 * 256);
            caster.traceToTexture(pixels.data());

            s32 topHits = 0, floorHits = 0;
            for (s32 i = 0; i < caster.raysWide * caster.raysHigh; ++i)
            {
                const VoxelRay& ray = caster.rays[i];
                if (ray.hitStep == 0)
                    continue;
                const core::vector3df hit = ray.origin + ray.direction * f32(ray.hitStep);
                // The top face: a hit in the top layer whose open top faces the eye.
                if (s32(hit.Y) == height - 1 && (ray.faceFlags & FACE_TOP) &&
                    !(ray.faceFlags & FACE_FRONT) && s32(hit.X) >= columnX - 4 && s32(hit.X) < columnX + 4)
                    ++topHits;
                floorHits += s32(hit.Y) == 0 && ray.color.color != 0;
            }
            EXPECT_GT(topHits, 0) << name;
            // (Under a tall grid the floor lies far below the eye: a narrow band.)
            EXPECT_GT(floorHits, 100) << name;
        }
}

// The shading by height spreads over the terrain's own layers: a hit at
// the same share of the terrain's height on the same step has the same brightness
// in a grid of 16, 64 or 256 layers, and a hit in the top layer of a
// 16-layer grid is as bright as one in the top layer of the usual grid.
TEST(FitTerrainHeight, ShadingByHeightFollowsTheTerrainsHeight)
{
    const video::SColor grey(0xFF808080);
    u32 shades[3] = {0, 0, 0};
    const s32 heights[3] = {16, 64, 256};
    for (int h = 0; h < 3; ++h)
    {
        VoxelRaycaster caster;
        caster.fitTerrainHeight(heights[h]);
        makeVolume(*caster.grid, 128, caster.grid->sizeY, 128, {grey});
        // A cell a quarter of the way up, hit along +z after 160 steps
        // exactly on its floor, at a quarter of the grid's height: the
        // positions before the grid's front are skipped.
        const s32 y = heights[h] / 4;
        setCell(*caster.grid, 64, y, 64, 1);
        disableAllRays(caster);
        VoxelRay& ray = aimRay(caster, 40, 64, core::vector3df(64.5f, f32(y), 64.5f - 160.0f),
                               core::vector3df(0, 0, 1), 1, 300);
        caster.traceRay(ray);
        ASSERT_EQ(ray.hitStep, 160) << heights[h];
        shades[h] = ray.color.color;
    }
    EXPECT_EQ(shades[0], shades[1]);
    EXPECT_EQ(shades[2], shades[1]);
    // Darker than the colour itself, so the test sees the height term.
    EXPECT_NE(shades[1], grey.color);
}
