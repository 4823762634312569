// The grown blocks against their definition, and the start they give a
// bundle of rays against a plain walk of each ray: no ray of the bundle
// meets a solid cell at or before the start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "raycast/BeamStart.h"
#include "raycast/GridWalk.h"
#include "raycast/GrownCells.h"
#include "raycast/OccupancyLevel.h"

using namespace irr;
using core::vector3df;

namespace {

struct Grid
{
    Grid(s32 x, s32 y, s32 z) : sizeX(x), sizeY(y), sizeZ(z), cells(size_t(x) * y * z, 0) {}
    GridView view() const { return GridView{cells.data(), sizeX, sizeY, sizeZ}; }
    u8& at(s32 x, s32 y, s32 z) { return cells[size_t(x) + size_t(sizeX) * (z + size_t(sizeZ) * y)]; }
    s32 sizeX, sizeY, sizeZ;
    std::vector<u8> cells;
};

// Hills of random heights in blocks of random columns, a few floating
// cells, and every cell of the lowest layer solid.
void fillHills(Grid& grid, std::mt19937& random, double floating)
{
    std::bernoulli_distribution loose(floating);
    for (s32 z = 0; z < grid.sizeZ; ++z)
        for (s32 x = 0; x < grid.sizeX; ++x)
        {
            const s32 height = 1 + s32(((x / 5) * 7 + (z / 3) * 13 + s32(random() % 3)) % std::max(1, grid.sizeY / 2));
            for (s32 y = 0; y < grid.sizeY; ++y)
                grid.at(x, y, z) = y < height || loose(random) ? 1 : 0;
        }
}

struct WindowCase
{
    const char* what;
    s32 sizeX, sizeY, sizeZ;
    CellBox window;
};

const WindowCase kWindows[] = {
    {"a flat map, all of it", 16, 1, 16, {{0, 0, 0}, {16, 1, 16}}},
    {"a window off the block lines", 40, 20, 36, {{3, 1, 6}, {30, 14, 33}}},
    {"a window reaching past the map", 21, 9, 19, {{-6, -2, 5}, {30, 12, 40}}},
    {"the demo's window in a larger map", 160, 64, 160, {{16, 0, 8}, {144, 64, 136}}},
};

// A grown block is marked exactly when a block of the level within one
// block of it along each axis, among the window's blocks, holds a solid
// cell; and an unmarked one is at least a block side from every solid cell
// of the window along some axis.
TEST(GrownBlocks, AreMarkedWhereASolidBlockOfTheWindowIsANeighbour)
{
    std::mt19937 random(5);
    for (const WindowCase& c : kWindows)
    {
        SCOPED_TRACE(c.what);
        Grid grid(c.sizeX, c.sizeY, c.sizeZ);
        fillHills(grid, random, 0.002);
        OccupancyLevel level;
        level.rebuild(grid.view());
        const WalkCells cells = walkCellsOf(grid.view(), &level, c.window);
        GrownBlocks grown;
        grown.build(cells);
        ASSERT_TRUE(grown.known());
        s32 firstBlock[3], lastBlock[3];
        for (s32 a = 0; a < 3; ++a)
        {
            firstBlock[a] = cells.low[a] >> kBlockShift;
            lastBlock[a] = (cells.low[a] + cells.size[a] - 1) >> kBlockShift;
        }
        s32 marked = 0, unmarked = 0;
        for (s32 by = firstBlock[1] - 3; by <= lastBlock[1] + 3; ++by)
            for (s32 bz = firstBlock[2] - 3; bz <= lastBlock[2] + 3; ++bz)
                for (s32 bx = firstBlock[0] - 3; bx <= lastBlock[0] + 3; ++bx)
                {
                    bool expected = false;
                    for (s32 y = std::max(by - 1, firstBlock[1]); y <= std::min(by + 1, lastBlock[1]); ++y)
                        for (s32 z = std::max(bz - 1, firstBlock[2]); z <= std::min(bz + 1, lastBlock[2]); ++z)
                            for (s32 x = std::max(bx - 1, firstBlock[0]); x <= std::min(bx + 1, lastBlock[0]); ++x)
                                expected = expected || level.solid(x, y, z);
                    ASSERT_EQ(grown.marked(bx, by, bz), expected)
                        << "block " << bx << ", " << by << ", " << bz;
                    (expected ? marked : unmarked) += 1;
                }
        EXPECT_GT(marked, 0);
        EXPECT_GT(unmarked, 0);

        // Every solid cell of the window against every unmarked block.
        for (s32 y = cells.low[1]; y < cells.low[1] + cells.size[1]; ++y)
            for (s32 z = cells.low[2]; z < cells.low[2] + cells.size[2]; ++z)
                for (s32 x = cells.low[0]; x < cells.low[0] + cells.size[0]; ++x)
                {
                    if (grid.at(x, y, z) == 0)
                        continue;
                    // The blocks whose closed box comes nearer than a block
                    // side to the cell's along every axis.
                    for (s32 by = (y - 4) >> 2; by <= (y + 4) >> 2; ++by)
                        for (s32 bz = (z - 4) >> 2; bz <= (z + 4) >> 2; ++bz)
                            for (s32 bx = (x - 4) >> 2; bx <= (x + 4) >> 2; ++bx)
                            {
                                const bool near = bx * 4 < x + 5 && bx * 4 + 4 > x - 4 &&
                                                  by * 4 < y + 5 && by * 4 + 4 > y - 4 &&
                                                  bz * 4 < z + 5 && bz * 4 + 4 > z - 4;
                                if (near)
                                {
                                    ASSERT_TRUE(grown.marked(bx, by, bz))
                                        << "cell " << x << ", " << y << ", " << z << " near block "
                                        << bx << ", " << by << ", " << bz;
                                }
                            }
                }
    }
}

// A grown cell is marked exactly when a solid cell of the window lies
// within the reach of it along each axis, out to the reach past the window.
TEST(GrownCells, AreMarkedWithinTheReachOfASolidCellOfTheWindow)
{
    std::mt19937 random(6);
    for (const WindowCase& c : kWindows)
    {
        SCOPED_TRACE(c.what);
        Grid grid(c.sizeX, c.sizeY, c.sizeZ);
        fillHills(grid, random, 0.003);
        const WalkCells cells = walkCellsOf(grid.view(), nullptr, c.window);
        GrownCells grown;
        grown.build(cells);
        ASSERT_TRUE(grown.known());
        const auto inWindow = [&cells](s32 x, s32 y, s32 z) {
            return x >= cells.low[0] && x < cells.low[0] + cells.size[0] && y >= cells.low[1] &&
                   y < cells.low[1] + cells.size[1] && z >= cells.low[2] &&
                   z < cells.low[2] + cells.size[2];
        };
        const s32 r = kGrownReach;
        s32 marked = 0, unmarked = 0;
        for (s32 y = cells.low[1] - r - 1; y <= cells.low[1] + cells.size[1] + r; ++y)
            for (s32 z = cells.low[2] - r - 1; z <= cells.low[2] + cells.size[2] + r; ++z)
                for (s32 x = cells.low[0] - r - 1; x <= cells.low[0] + cells.size[0] + r; ++x)
                {
                    bool expected = false;
                    for (s32 ny = y - r; ny <= y + r && !expected; ++ny)
                        for (s32 nz = z - r; nz <= z + r && !expected; ++nz)
                            for (s32 nx = x - r; nx <= x + r && !expected; ++nx)
                                expected = inWindow(nx, ny, nz) && grid.at(nx, ny, nz) != 0;
                    ASSERT_EQ(grown.marked(x, y, z), expected) << "cell " << x << ", " << y << ", " << z;
                    (expected ? marked : unmarked) += 1;
                }
        EXPECT_GT(marked, 0);
        EXPECT_GT(unmarked, 0);
    }
}

TEST(GrownBlocks, WithoutALevelOrCellsNothingIsKnown)
{
    Grid grid(16, 8, 16);
    grid.at(3, 3, 3) = 1;
    OccupancyLevel level;
    level.rebuild(grid.view());
    GrownBlocks grown;
    const vector3df origin(8, 30, 8), down(0, -1, 0);
    struct Case
    {
        const char* what;
        WalkCells cells;
    };
    const Case cases[] = {
        {"no level", walkCellsOf(grid.view(), nullptr, CellBox{{0, 0, 0}, {16, 8, 16}})},
        {"an empty window", walkCellsOf(grid.view(), &level, CellBox{{5, 0, 0}, {5, 8, 16}})},
        {"no cells", walkCellsOf(GridView{nullptr, 0, 0, 0}, &level, CellBox{{0, 0, 0}, {16, 8, 16}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        grown.build(walkCellsOf(grid.view(), &level, CellBox{{0, 0, 0}, {16, 8, 16}}));
        ASSERT_TRUE(grown.known());
        grown.build(c.cells);
        EXPECT_FALSE(grown.known());
        EXPECT_EQ(grown.safeStart(origin, down, 0.5f, 100.0f, 0.01f), 0.5f);
    }
}

// A random direction of unit length.
vector3df randomUnit(std::mt19937& random)
{
    std::normal_distribution<f32> normal;
    vector3df d;
    do
        d = vector3df(normal(random), normal(random), normal(random));
    while (d.getLengthSQ() < 1e-6f);
    return d.normalize();
}

// Directions within spread of centre: its corners in a plane across it,
// and random ones inside the ball, as far out as spread.
std::vector<vector3df> bundleAround(const vector3df& centre, f32 spread, std::mt19937& random)
{
    vector3df across = centre.crossProduct(vector3df(0.3f, 1.0f, 0.1f));
    if (across.getLengthSQ() < 1e-8f)
        across = centre.crossProduct(vector3df(1, 0, 0));
    across.normalize();
    vector3df other = centre.crossProduct(across);
    other.normalize();
    std::vector<vector3df> bundle = {centre};
    const f32 corner = spread * 0.7071f;
    for (s32 sx : {-1, 1})
        for (s32 sy : {-1, 1})
            bundle.push_back(centre + across * (corner * f32(sx)) + other * (corner * f32(sy)));
    std::uniform_real_distribution<f32> unit(0.0f, 1.0f);
    for (s32 i = 0; i < 24; ++i)
    {
        const f32 out = i < 12 ? spread : spread * std::cbrt(unit(random));
        bundle.push_back(centre + randomUnit(random) * out);
    }
    return bundle;
}

struct Eye
{
    const char* what;
    vector3df origin;
};

// For random bundles from many places, no ray of the bundle, walked plainly
// from the near distance, meets a solid cell at or before the start by the
// grown blocks and then the grown cells; and each start moves on often
// enough to matter.
TEST(GrownBlocks, NoRayOfABundleMeetsASolidCellBeforeItsStart)
{
    std::mt19937 random(11);
    const f32 nearest = 0.5f, farthest = 3000.0f;
    s32 bundles = 0, movedOn = 0, cellsMovedOn = 0;
    for (const WindowCase& c : kWindows)
    {
        SCOPED_TRACE(c.what);
        Grid grid(c.sizeX, c.sizeY, c.sizeZ);
        fillHills(grid, random, 0.001);
        OccupancyLevel level;
        level.rebuild(grid.view());
        const WalkCells skipping = walkCellsOf(grid.view(), &level, c.window);
        const WalkCells plain = walkCellsOf(grid.view(), nullptr, c.window);
        GrownBlocks grown;
        grown.build(skipping);
        GrownCells grownCells;
        grownCells.build(skipping);
        const vector3df size(f32(c.sizeX), f32(c.sizeY), f32(c.sizeZ));
        const Eye eyes[] = {
            {"above the middle", vector3df(size.X * 0.5f, size.Y + 20.0f, size.Z * 0.5f)},
            {"above a corner", vector3df(-3.0f, size.Y * 1.5f + 2.0f, -7.0f)},
            {"in the ground", vector3df(size.X * 0.4f, 0.5f, size.Z * 0.6f)},
            {"below the map", vector3df(size.X * 0.5f, -20.0f, size.Z * 0.3f)},
            {"far away", vector3df(-900.0f, 300.0f, 1200.0f)},
            {"on a block corner", vector3df(8.0f, 12.0f, 8.0f)},
        };
        for (const Eye& eye : eyes)
        {
            SCOPED_TRACE(eye.what);
            for (s32 b = 0; b < 60; ++b)
            {
                vector3df centre = b < 6 ? vector3df(0, 0, 0) : randomUnit(random);
                if (b < 6)
                    (&centre.X)[b % 3] = b < 3 ? 1.0f : -1.0f;  // along the axes
                if (eye.origin.X < -100.0f && b >= 6)
                    centre = (size * 0.5f - eye.origin).normalize() + randomUnit(random) * 0.05f;
                const f32 spread = std::pow(10.0f, -3.0f + 2.5f * f32(random() % 1000) / 1000.0f);
                // By blocks, then on by cells from there, as the renderer
                // takes its tiles.
                const f32 byBlocks = grown.safeStart(eye.origin, centre, nearest, farthest, spread);
                const f32 start = grownCells.safeStart(eye.origin, centre, byBlocks, farthest, spread);
                ASSERT_GE(byBlocks, nearest);
                ASSERT_GE(start, byBlocks);
                cellsMovedOn += start > byBlocks ? 1 : 0;
                ++bundles;
                movedOn += start > nearest ? 1 : 0;
                for (const vector3df& d : bundleAround(centre, spread, random))
                {
                    const GridHit hit = walkGridSkipping(plain, eye.origin + d * nearest, d);
                    // A start at the near distance itself asks nothing.
                    if (hit.hit && start > nearest)
                    {
                        ASSERT_GT(hit.distance, start - nearest)
                            << "bundle of spread " << spread << " along " << centre.X << ", "
                            << centre.Y << ", " << centre.Z << " from " << start
                            << ": a ray meets cell " << hit.x << ", " << hit.y << ", " << hit.z;
                    }
                }
            }
        }
    }
    EXPECT_GT(movedOn, bundles / 3) << movedOn << " of " << bundles << " bundles start later";
    EXPECT_GT(cellsMovedOn, bundles / 10) << cellsMovedOn << " of " << bundles
                                          << " bundles go on by cells";
}

} // namespace
