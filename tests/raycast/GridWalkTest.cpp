#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "raycast/GridWalk.h"
#include "raycast/OccupancyLevel.h"

using namespace irr;
using core::vector3df;

namespace {

using Cell = std::array<s32, 3>;

struct Grid
{
    Grid(s32 x, s32 y, s32 z) : sizeX(x), sizeY(y), sizeZ(z), cells(size_t(x) * y * z, 0) {}
    GridView view() const { return GridView{cells.data(), sizeX, sizeY, sizeZ}; }
    u8& at(s32 x, s32 y, s32 z) { return cells[x + sizeX * (z + sizeZ * y)]; }
    u8 at(s32 x, s32 y, s32 z) const { return cells[x + sizeX * (z + sizeZ * y)]; }
    s32 sizeX, sizeY, sizeZ;
    std::vector<u8> cells;
};

// The path of a ray as a plain DDA finds it, one cell at a time, with no
// skipping: every cell from the start in the box to the first solid cell
// or out of the box, with the axis each cell was entered along and where.
struct ReferencePath
{
    std::vector<Cell> cells;
    std::vector<s32> entryAxis;    // -1 for a start inside the box
    std::vector<f32> entryAt;
    bool hit = false;
    f32 end = 0;                   // where the ray leaves the last cell (misses) or enters it (hits)
};

ReferencePath referenceWalk(const Grid& grid, vector3df origin, vector3df direction)
{
    ReferencePath path;
    const f32 o[3] = {origin.X, origin.Y, origin.Z};
    const f32 d[3] = {direction.X, direction.Y, direction.Z};
    const s32 size[3] = {grid.sizeX, grid.sizeY, grid.sizeZ};
    const f32 inf = INFINITY;

    // The box, one slab at a time.
    f32 enter = -inf, leave = inf;
    s32 enterAxis = -1;
    for (s32 a = 0; a < 3; ++a)
    {
        if (d[a] == 0)
        {
            if (o[a] < 0 || o[a] >= size[a])
                return path;
            continue;
        }
        f32 t0 = (0.0f - o[a]) * (1.0f / d[a]);
        f32 t1 = (f32(size[a]) - o[a]) * (1.0f / d[a]);
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter)
            enter = t0, enterAxis = a;
        leave = std::min(leave, t1);
    }
    if (enter > leave || leave < 0)
        return path;
    if (enter <= 0)
        enter = 0, enterAxis = -1;

    Cell c;
    for (s32 a = 0; a < 3; ++a)
    {
        if (a == enterAxis)
            c[a] = d[a] > 0 ? 0 : size[a] - 1;
        else
        {
            const f32 p = o[a] + d[a] * enter;
            c[a] = d[a] < 0 ? s32(std::ceil(p)) - 1 : s32(std::floor(p));
            c[a] = std::max(0, std::min(size[a] - 1, c[a]));
        }
    }
    s32 axis = enterAxis;
    f32 at = enter;
    for (;;)
    {
        path.cells.push_back(c);
        path.entryAxis.push_back(axis);
        path.entryAt.push_back(at);
        if (grid.cells[c[0] + grid.sizeX * (c[2] + grid.sizeZ * c[1])] != 0)
        {
            path.hit = true;
            path.end = at;
            return path;
        }
        // The face of this cell the ray reaches first, x before y before z.
        f32 best = inf;
        axis = -1;
        for (s32 a = 0; a < 3; ++a)
        {
            if (d[a] == 0)
                continue;
            const f32 face = f32(d[a] > 0 ? c[a] + 1 : c[a]);
            const f32 t = (face - o[a]) * (1.0f / d[a]);
            if (t < best)
                best = t, axis = a;
        }
        if (axis < 0)
            return path;
        at = best;
        path.end = at;
        c[axis] += d[axis] > 0 ? 1 : -1;
        if (c[axis] < 0 || c[axis] >= size[axis])
            return path;
    }
}

// The reference path is the ray's: each cell next to the one before it,
// and every point sampled along the ray clear of all cell faces lies in a
// cell of the path, in order.
void expectPathFollowsRay(const ReferencePath& path, vector3df origin, vector3df direction)
{
    for (size_t i = 1; i < path.cells.size(); ++i)
    {
        s32 moved = 0;
        for (s32 a = 0; a < 3; ++a)
            moved += std::abs(path.cells[i][a] - path.cells[i - 1][a]);
        ASSERT_EQ(moved, 1) << "cells " << i - 1 << " and " << i << " are not neighbours";
    }
    if (path.cells.empty())
        return;
    const double clear = 1e-3;
    size_t index = 0;
    for (double t = path.entryAt[0]; t < path.end; t += 0.01)
    {
        const double p[3] = {origin.X + direction.X * t, origin.Y + direction.Y * t,
                             origin.Z + direction.Z * t};
        Cell c;
        bool nearFace = false;
        for (s32 a = 0; a < 3; ++a)
        {
            c[a] = s32(std::floor(p[a]));
            nearFace = nearFace || p[a] - c[a] < clear || c[a] + 1 - p[a] < clear;
        }
        if (nearFace)
            continue;
        while (index < path.cells.size() && path.cells[index] != c)
            ++index;
        ASSERT_LT(index, path.cells.size())
            << "point at " << t << " in cell " << c[0] << "," << c[1] << "," << c[2]
            << " is not on the path (in order)";
    }
}

// The walk under test, with and without skipping, against the reference.
void expectWalksMatch(const Grid& grid, const OccupancyLevel& level, vector3df origin,
                      vector3df direction)
{
    SCOPED_TRACE(testing::Message() << "ray from " << origin.X << "," << origin.Y << ","
                                    << origin.Z << " along " << direction.X << ","
                                    << direction.Y << "," << direction.Z);
    const ReferencePath path = referenceWalk(grid, origin, direction);
    expectPathFollowsRay(path, origin, direction);
    const GridHit plain = walkGrid(grid.view(), origin, direction);
    const GridHit skipping = walkGridSkipping(grid.view(), level, origin, direction);

    ASSERT_EQ(plain.steps, s32(path.cells.size())) << "the walk takes a step per cell of the path";
    ASSERT_EQ(plain.hit, path.hit);
    if (path.hit)
    {
        const Cell& last = path.cells.back();
        EXPECT_EQ(Cell({plain.x, plain.y, plain.z}), last);
        EXPECT_EQ(plain.distance, path.entryAt.back());
        const s32 axis = path.entryAxis.back();
        const f32 d[3] = {direction.X, direction.Y, direction.Z};
        Cell normal = {0, 0, 0};
        if (axis >= 0)
            normal[axis] = d[axis] > 0 ? -1 : 1;
        EXPECT_EQ(Cell({plain.normalX, plain.normalY, plain.normalZ}), normal);
    }

    ASSERT_EQ(skipping.hit, plain.hit);
    EXPECT_EQ(Cell({skipping.x, skipping.y, skipping.z}), Cell({plain.x, plain.y, plain.z}));
    EXPECT_EQ(Cell({skipping.normalX, skipping.normalY, skipping.normalZ}),
              Cell({plain.normalX, plain.normalY, plain.normalZ}));
    EXPECT_EQ(skipping.distance, plain.distance);
    EXPECT_LE(skipping.steps, plain.steps);
    EXPECT_EQ(skipping.steps == 0, plain.steps == 0);
}

// Random solid cells at the given density, and a few solid boxes so that
// some blocks are full and many empty.
void fillRandomly(Grid& grid, std::mt19937& random, double density)
{
    std::bernoulli_distribution solid(density);
    for (u8& cell : grid.cells)
        cell = solid(random) ? 1 : 0;
    for (s32 box = 0; box < 3; ++box)
    {
        const s32 x0 = random() % grid.sizeX, y0 = random() % grid.sizeY, z0 = random() % grid.sizeZ;
        const s32 x1 = std::min(grid.sizeX, x0 + 1 + s32(random() % 6));
        const s32 y1 = std::min(grid.sizeY, y0 + 1 + s32(random() % 6));
        const s32 z1 = std::min(grid.sizeZ, z0 + 1 + s32(random() % 6));
        for (s32 y = y0; y < y1; ++y)
            for (s32 z = z0; z < z1; ++z)
                for (s32 x = x0; x < x1; ++x)
                    grid.at(x, y, z) = 2;
    }
}

vector3df randomUnit(std::mt19937& random)
{
    std::normal_distribution<f32> normal;
    vector3df d;
    do
        d = vector3df(normal(random), normal(random), normal(random));
    while (d.getLengthSQ() < 1e-6f);
    return d.normalize();
}

// The kinds of rays tried on each grid.
std::vector<std::pair<vector3df, vector3df>> raysFor(const Grid& grid, std::mt19937& random)
{
    std::vector<std::pair<vector3df, vector3df>> rays;
    const vector3df size(f32(grid.sizeX), f32(grid.sizeY), f32(grid.sizeZ));
    std::uniform_real_distribution<f32> unit(0.0f, 1.0f);
    auto somewhere = [&](f32 margin) {
        return vector3df((unit(random) * (1 + 2 * margin) - margin) * size.X,
                         (unit(random) * (1 + 2 * margin) - margin) * size.Y,
                         (unit(random) * (1 + 2 * margin) - margin) * size.Z);
    };
    auto latticePoint = [&]() {
        return vector3df(f32(random() % (grid.sizeX + 1)), f32(random() % (grid.sizeY + 1)),
                         f32(random() % (grid.sizeZ + 1)));
    };
    const vector3df axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (s32 i = 0; i < 60; ++i)
    {
        // Anywhere in and around the box, any direction.
        rays.push_back({somewhere(0.5f), randomUnit(random)});
        // Along an axis, from a cell's centre and from a cell edge.
        const vector3df& axis = axes[i % 6];
        const vector3df centre(f32(random() % grid.sizeX) + 0.5f, f32(random() % grid.sizeY) + 0.5f,
                               f32(random() % grid.sizeZ) + 0.5f);
        rays.push_back({centre - axis * f32(random() % 8), axis});
        rays.push_back({latticePoint(), axis});
        // Through cell corners and along face diagonals from a lattice point.
        const vector3df diagonal(f32(s32(random() % 3) - 1), f32(s32(random() % 3) - 1),
                                 f32(s32(random() % 3) - 1));
        if (diagonal.getLengthSQ() > 0)
            rays.push_back({latticePoint(), vector3df(diagonal).normalize()});
        // From outside, pointing away from the box.
        const vector3df outside = somewhere(0.5f) + (i % 2 ? size : -size);
        rays.push_back({outside, (outside - size * 0.5f).normalize()});
    }
    // Starting inside solid cells.
    for (s32 y = 0; y < grid.sizeY && rays.size() < 340; ++y)
        for (s32 z = 0; z < grid.sizeZ && rays.size() < 340; z += 3)
            for (s32 x = 0; x < grid.sizeX && rays.size() < 340; x += 5)
                if (grid.at(x, y, z) != 0)
                    rays.push_back({vector3df(x + unit(random), y + unit(random), z + unit(random)),
                                    randomUnit(random)});
    return rays;
}

struct GridCase
{
    s32 sizeX, sizeY, sizeZ;
    double density;
    // Blocks alternately empty and solid like a chessboard in 3D: every
    // block left empty borders solid ones, so a skip that lands one cell
    // off (at a tie between axes) hits a different cell.
    bool chequered = false;
    // Only the chequered blocks of the lowest block layers are kept: rays
    // from above pass many empty blocks, moving along every axis, before
    // they land among solid ones, so a skip that loses track of the cell
    // it is in along an axis it crossed block faces on lands wrong.
    s32 chequeredLayers = 0;
};

void chequerBlocks(Grid& grid)
{
    for (s32 y = 0; y < grid.sizeY; ++y)
        for (s32 z = 0; z < grid.sizeZ; ++z)
            for (s32 x = 0; x < grid.sizeX; ++x)
                grid.at(x, y, z) = ((x >> 2) + (y >> 2) + (z >> 2)) % 2;
}

TEST(GridWalkTest, MatchesTheReferenceWalkWithAndWithoutSkipping)
{
    const GridCase cases[] = {
        {1, 1, 1, 0.0},   {1, 1, 1, 1.0},     {16, 1, 16, 0.05}, {128, 64, 128, 0.0005},
        {128, 64, 128, 0.0}, {7, 13, 5, 0.1}, {33, 9, 17, 0.02}, {5, 40, 3, 0.01},
        {64, 64, 64, 0.3},    {24, 24, 24, 0.0, true}, {13, 9, 22, 0.0, true},
        {70, 41, 66, 0.0, true, 2}, {128, 64, 128, 0.0, true, 1},
    };
    std::mt19937 random(28);
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "grid " << c.sizeX << "x" << c.sizeY << "x" << c.sizeZ
                                        << " density " << c.density);
        Grid grid(c.sizeX, c.sizeY, c.sizeZ);
        fillRandomly(grid, random, c.density);
        if (c.density == 0.0)
            std::fill(grid.cells.begin(), grid.cells.end(), 0);
        if (c.chequered)
            chequerBlocks(grid);
        if (c.chequeredLayers > 0)
            std::fill(grid.cells.begin() + size_t(c.chequeredLayers) * kBlockSide * c.sizeX * c.sizeZ,
                      grid.cells.end(), 0);
        OccupancyLevel level;
        level.rebuild(grid.view());
        for (const auto& ray : raysFor(grid, random))
        {
            expectWalksMatch(grid, level, ray.first, ray.second);
            if (HasFatalFailure() || HasNonfatalFailure())
                return;
        }
    }
}

void expectSameHit(const GridHit& got, const GridHit& expected)
{
    EXPECT_EQ(got.hit, expected.hit);
    EXPECT_EQ(got.steps, expected.steps);
    EXPECT_EQ(Cell({got.x, got.y, got.z}), Cell({expected.x, expected.y, expected.z}));
    EXPECT_EQ(Cell({got.normalX, got.normalY, got.normalZ}),
              Cell({expected.normalX, expected.normalY, expected.normalZ}));
    // To the bit: the renderer's pictures depend on it.
    EXPECT_EQ(std::signbit(got.distance), std::signbit(expected.distance));
    EXPECT_EQ(got.distance, expected.distance);
}

// The plain walk has a faster form beside the cell walk the box-kept walk
// uses without a level; both must give the same hit, face, distance and
// steps on every ray, those it hands back to the cell walk included (tiny
// and huge direction parts, starts on the box's faces going out, far
// origins, ties at cell corners).
TEST(GridWalkTest, PlainWalkIsTheCellWalkToTheBit)
{
    const GridCase cases[] = {{1, 1, 1, 0.0},   {1, 1, 1, 1.0},    {7, 13, 5, 0.1},
                              {33, 9, 17, 0.02}, {64, 64, 64, 0.3}, {128, 64, 128, 0.0005},
                              {24, 24, 24, 0.0, true}};
    const f32 tiny = 1e-39f, small = 1e-20f, huge = 1e30f;
    std::mt19937 random(32);
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "grid " << c.sizeX << "x" << c.sizeY << "x" << c.sizeZ);
        Grid grid(c.sizeX, c.sizeY, c.sizeZ);
        fillRandomly(grid, random, c.density);
        if (c.density == 0.0)
            std::fill(grid.cells.begin(), grid.cells.end(), 0);
        if (c.chequered)
            chequerBlocks(grid);
        const WalkCells cellWalk = walkCellsOf(grid.view(), nullptr,
                                               CellBox{{0, 0, 0}, {c.sizeX, c.sizeY, c.sizeZ}});
        std::vector<std::pair<vector3df, vector3df>> rays = raysFor(grid, random);
        const vector3df size(f32(c.sizeX), f32(c.sizeY), f32(c.sizeZ));
        const vector3df middle = size * 0.5f;
        const std::pair<vector3df, vector3df> extremes[] = {
            {middle, {1, tiny, 0}},          {middle, {-tiny, 1, tiny}},
            {middle, {1, -tiny, -tiny}},     {middle, {small, small, small}},
            {middle, {1, small, -small}},    {middle, {huge, huge * 0.5f, -huge}},
            {{0, middle.Y, middle.Z}, {-1, 0.25f, 0.5f}},
            {{size.X, middle.Y, 0}, {1, -0.5f, -1}},
            {{0, 0, 0}, {-1, -1, -1}},       {{0, 0, 0}, {1, 1, 1}},
            {size, {-1, -1, -1}},            {{-huge, middle.Y, middle.Z}, {1, 1e-6f, 0}},
            {{middle.X, huge, middle.Z}, {1e-3f, -1, 2e-3f}},
            {{-0.0f, middle.Y, -0.0f}, {1, 0.5f, 1}},
        };
        rays.insert(rays.end(), std::begin(extremes), std::end(extremes));
        for (const auto& ray : rays)
        {
            SCOPED_TRACE(testing::Message() << "ray from " << ray.first.X << "," << ray.first.Y
                                            << "," << ray.first.Z << " along " << ray.second.X
                                            << "," << ray.second.Y << "," << ray.second.Z);
            expectSameHit(walkGrid(grid.view(), ray.first, ray.second),
                          walkGridSkipping(cellWalk, ray.first, ray.second));
            if (HasFailure())
                return;
        }
    }
}

// A hand-checked ray: from outside along +x at height 2.5, depth 3.5, to
// the one solid cell (5, 2, 3).
TEST(GridWalkTest, ReportsTheCellFaceDistanceAndSteps)
{
    Grid grid(8, 8, 8);
    grid.at(5, 2, 3) = 1;
    OccupancyLevel level;
    level.rebuild(grid.view());
    const vector3df origin(-2.0f, 2.5f, 3.5f), direction(1, 0, 0);

    const GridHit plain = walkGrid(grid.view(), origin, direction);
    EXPECT_TRUE(plain.hit);
    EXPECT_EQ(Cell({plain.x, plain.y, plain.z}), Cell({5, 2, 3}));
    EXPECT_EQ(Cell({plain.normalX, plain.normalY, plain.normalZ}), Cell({-1, 0, 0}));
    EXPECT_EQ(plain.distance, 7.0f);
    EXPECT_EQ(plain.steps, 6);  // cells x 0 .. 5

    // The empty block x 0 .. 3 in one step, then cells 4 and 5.
    const GridHit skipping = walkGridSkipping(grid.view(), level, origin, direction);
    EXPECT_TRUE(skipping.hit);
    EXPECT_EQ(skipping.steps, 3);

    // Missing the box, and pointing away from it: no step at all.
    EXPECT_EQ(walkGrid(grid.view(), vector3df(-2, 9, 3.5f), direction).steps, 0);
    EXPECT_EQ(walkGrid(grid.view(), origin, vector3df(-1, 0, 0)).steps, 0);
    // From very far away, toward the cell and nearly along x.
    const GridHit far = walkGrid(grid.view(), vector3df(-1e30f, 2.5f, 3.5f), vector3df(1, 1e-38f, 0));
    EXPECT_TRUE(far.hit);
    EXPECT_EQ(Cell({far.x, far.y, far.z}), Cell({5, 2, 3}));
    // Starting in the solid cell: hit at once, no face.
    const GridHit inside = walkGrid(grid.view(), vector3df(5.5f, 2.5f, 3.5f), vector3df(0, 1, 0));
    EXPECT_TRUE(inside.hit);
    EXPECT_EQ(inside.steps, 1);
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_EQ(Cell({inside.normalX, inside.normalY, inside.normalZ}), Cell({0, 0, 0}));
}

// The walk kept to a box of cells inside the grid walks as if the grid
// ended there: as a plain walk through a copy of the box's cells alone, the
// ray moved with it, while the level stays the whole grid's.
TEST(GridWalkTest, AWalkKeptToABoxWalksAsIfTheGridEndedThere)
{
    struct BoxCase
    {
        const char* what;
        s32 sizeX, sizeY, sizeZ;
        CellBox box;
        bool chequered;
    };
    const BoxCase cases[] = {
        {"a box off the block lines", 40, 20, 36, {{3, 1, 6}, {30, 14, 33}}, false},
        {"a chequered grid, box off the lines", 29, 17, 31, {{5, 2, 7}, {22, 15, 26}}, true},
        {"a box reaching past the grid", 20, 12, 20, {{-5, -3, 9}, {27, 20, 40}}, false},
        {"a box one cell thick", 16, 16, 16, {{0, 7, 0}, {16, 8, 16}}, true},
        {"an empty box", 16, 16, 16, {{9, 0, 0}, {9, 16, 16}}, false},
    };
    std::mt19937 random(128);
    for (const BoxCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Grid grid(c.sizeX, c.sizeY, c.sizeZ);
        fillRandomly(grid, random, 0.03);
        if (c.chequered)
            chequerBlocks(grid);
        OccupancyLevel level;
        level.rebuild(grid.view());
        s32 low[3], high[3];
        const s32 size[3] = {c.sizeX, c.sizeY, c.sizeZ};
        for (s32 a = 0; a < 3; ++a)
        {
            low[a] = std::max(c.box.low[a], 0);
            high[a] = std::max(low[a], std::min(c.box.high[a], size[a]));
        }
        Grid part(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
        for (s32 y = 0; y < part.sizeY; ++y)
            for (s32 z = 0; z < part.sizeZ; ++z)
                for (s32 x = 0; x < part.sizeX; ++x)
                    part.at(x, y, z) = grid.at(x + low[0], y + low[1], z + low[2]);
        const vector3df shift{f32(low[0]), f32(low[1]), f32(low[2])};

        s32 hits = 0;
        for (const auto& ray : raysFor(grid, random))
        {
            SCOPED_TRACE(testing::Message() << "ray from " << ray.first.X << ", " << ray.first.Y
                                            << ", " << ray.first.Z << " along " << ray.second.X
                                            << ", " << ray.second.Y << ", " << ray.second.Z);
            const GridHit kept = walkGridSkipping(grid.view(), level, c.box, ray.first, ray.second);
            const GridHit reference = walkGrid(part.view(), ray.first - shift, ray.second);
            ASSERT_EQ(kept.hit, reference.hit);
            if (!kept.hit)
                continue;
            ++hits;
            EXPECT_EQ(Cell({kept.x, kept.y, kept.z}),
                      Cell({reference.x + low[0], reference.y + low[1], reference.z + low[2]}));
            EXPECT_EQ(Cell({kept.normalX, kept.normalY, kept.normalZ}),
                      Cell({reference.normalX, reference.normalY, reference.normalZ}));
            // The box's walk measures from the grid's own coordinates, the
            // copy's from moved ones: the same up to rounding.
            EXPECT_NEAR(kept.distance, reference.distance, 1e-4f * (1.0f + reference.distance));
            if (HasFailure())
                return;
        }
        if (part.cells.empty())
        {
            EXPECT_EQ(hits, 0);
        }
        else
        {
            EXPECT_GT(hits, 20) << "too few rays hit to show anything";
        }
    }
}

// Distances at which a walk may be resumed without passing a solid cell:
// before the reference path's hit (any distance for a miss), among them
// every face the path crosses, ties between axes at cell edges and
// corners included, and the numbers either side of them.
std::vector<f32> resumeDistances(const ReferencePath& path, std::mt19937& random)
{
    std::vector<f32> at = {-1.0f, 0.0f};
    const f32 before = path.hit ? path.end : path.end + 50.0f;
    for (f32 face : path.entryAt)
        for (f32 t : {face, std::nextafter(face, -INFINITY), std::nextafter(face, INFINITY)})
            at.push_back(t);
    std::uniform_real_distribution<f32> unit(0.0f, 1.0f);
    for (s32 i = 0; i < 6; ++i)
        at.push_back(before * unit(random));
    if (!path.hit)
        at.insert(at.end(), {path.end, path.end + 1.0f, before});
    std::vector<f32> safe;
    for (f32 t : at)
        if (!path.hit || t < before)
            safe.push_back(t);
    return safe;
}

// Resumed anywhere before its first solid cell, the walk reaches the cell,
// face and distance of the walk from the start, to the bit, in no more
// steps than a walk cell by cell; through the whole grid and kept to a box
// off the block lines.
TEST(GridWalkTest, AResumedWalkEndsAsTheWholeWalkDoes)
{
    const GridCase cases[] = {
        {16, 1, 16, 0.05}, {7, 13, 5, 0.1}, {33, 9, 17, 0.02}, {64, 64, 64, 0.01},
        {24, 24, 24, 0.0, true}, {70, 41, 66, 0.0, true, 2}, {128, 64, 128, 0.0005},
    };
    std::mt19937 random(19);
    s32 resumedHits = 0, resumedPastBlocks = 0;
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "grid " << c.sizeX << "x" << c.sizeY << "x" << c.sizeZ);
        Grid grid(c.sizeX, c.sizeY, c.sizeZ);
        fillRandomly(grid, random, c.density);
        if (c.chequered)
            chequerBlocks(grid);
        if (c.chequeredLayers > 0)
            std::fill(grid.cells.begin() + size_t(c.chequeredLayers) * kBlockSide * c.sizeX * c.sizeZ,
                      grid.cells.end(), 0);
        OccupancyLevel level;
        level.rebuild(grid.view());
        const CellBox whole{{0, 0, 0}, {c.sizeX, c.sizeY, c.sizeZ}};
        const CellBox inner{{1, 0, 3}, {std::max(1, c.sizeX - 2), c.sizeY, std::max(3, c.sizeZ - 1)}};
        for (const auto& ray : raysFor(grid, random))
        {
            SCOPED_TRACE(testing::Message() << "ray from " << ray.first.X << ", " << ray.first.Y
                                            << ", " << ray.first.Z << " along " << ray.second.X
                                            << ", " << ray.second.Y << ", " << ray.second.Z);
            for (const CellBox& box : {whole, inner})
            {
                const WalkCells cells = walkCellsOf(grid.view(), &level, box);
                const GridHit full = walkGridSkipping(cells, ray.first, ray.second);
                const GridHit cellByCell =
                    walkGridSkipping(walkCellsOf(grid.view(), nullptr, box), ray.first, ray.second);
                // The path through the box alone: its faces, its first solid cell.
                Grid part(cells.size[0], cells.size[1], cells.size[2]);
                for (s32 y = 0; y < part.sizeY; ++y)
                    for (s32 z = 0; z < part.sizeZ; ++z)
                        for (s32 x = 0; x < part.sizeX; ++x)
                            part.at(x, y, z) =
                                grid.at(x + cells.low[0], y + cells.low[1], z + cells.low[2]);
                const vector3df shift(f32(cells.low[0]), f32(cells.low[1]), f32(cells.low[2]));
                ReferencePath path = referenceWalk(part, ray.first - shift, ray.second);
                if (box.low[0] != 0)
                {
                    // Moved coordinates round otherwise: the faces are the
                    // walk's own only for the whole grid.
                    path.entryAt.clear();
                    path.end = full.hit ? full.distance : path.end;
                }
                for (f32 at : resumeDistances(path, random))
                {
                    const GridHit resumed = walkGridSkippingFrom(cells, ray.first, ray.second, at);
                    SCOPED_TRACE(testing::Message() << "resumed at " << at);
                    ASSERT_EQ(resumed.hit, full.hit);
                    // It may pass fewer blocks in one step than the walk
                    // from the start, never more cells one by one.
                    EXPECT_LE(resumed.steps, cellByCell.steps);
                    if (!full.hit)
                        continue;
                    EXPECT_EQ(Cell({resumed.x, resumed.y, resumed.z}), Cell({full.x, full.y, full.z}));
                    EXPECT_EQ(Cell({resumed.normalX, resumed.normalY, resumed.normalZ}),
                              Cell({full.normalX, full.normalY, full.normalZ}));
                    EXPECT_EQ(resumed.distance, full.distance);
                    if (HasFailure())
                        return;
                    ++resumedHits;
                    resumedPastBlocks += resumed.steps < full.steps ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(resumedHits, 5000);
    EXPECT_GT(resumedPastBlocks, 1000) << "too few resumed walks skip anything to show it";
}

// A ray entering the top of the grid just short of a cell face, so that
// the point where it enters rounds onto the face: the walk starts in the
// cell past the face, and crosses no face along x for a long way after.
// Resumed there, it must go on from that cell, not from the one before the
// face that the face's own distance would put it in, which is solid.
TEST(GridWalkTest, AResumedWalkKeepsTheCellItsStartRoundedInto)
{
    Grid grid(16, 4, 16);
    for (s32 y = 0; y < 4; ++y)
        grid.at(7, y, 8) = 1;  // the column before the face
    for (s32 z = 0; z < 16; ++z)
        for (s32 x = 0; x < 16; ++x)
            grid.at(x, 0, z) = 2;  // the floor
    OccupancyLevel level;
    level.rebuild(grid.view());
    const f32 x0 = std::nextafter(8.0f, 0.0f);
    const f32 dx = 0.6f * (8.0f - x0);
    const vector3df origin(x0, 5.0f, 8.5f), direction(dx, -1.0f, 0.0f);
    const f32 resumeAt = 1.3f;
    // The walk enters at distance 1, at x rounded to 8, and the face at x
    // 8 lies farther than the resumption by its distance.
    ASSERT_EQ(x0 + dx * 1.0f, 8.0f);
    ASSERT_GT((8.0f - x0) * (1.0f / dx), resumeAt);
    for (const CellBox& box : {CellBox{{0, 0, 0}, {16, 4, 16}}, CellBox{{2, 0, 1}, {15, 4, 14}}})
    {
        const WalkCells cells = walkCellsOf(grid.view(), &level, box);
        const GridHit full = walkGridSkipping(cells, origin, direction);
        ASSERT_TRUE(full.hit);
        EXPECT_EQ(Cell({full.x, full.y, full.z}), Cell({8, 0, 8}));
        const GridHit resumed = walkGridSkippingFrom(cells, origin, direction, resumeAt);
        EXPECT_EQ(Cell({resumed.x, resumed.y, resumed.z}), Cell({8, 0, 8}));
        EXPECT_EQ(resumed.distance, full.distance);
    }
}

struct CarveCase
{
    const char* what;
    s32 sizeX, sizeY, sizeZ;
    s32 edits;
    s32 largestBox;
    s32 reachOut;  // how far boxes may stick out of the grid
};

// After each box of cells is filled or cleared and the level told of it,
// the level equals one rebuilt from the cells.
TEST(OccupancyLevelTest, UpdatesMatchARebuildAfterRandomCarving)
{
    const CarveCase cases[] = {
        {"one cell", 1, 1, 1, 20, 1, 0},
        {"a flat grid", 16, 1, 16, 200, 6, 0},
        {"odd sizes, partial blocks", 7, 13, 5, 200, 4, 0},
        {"boxes sticking out of the grid", 33, 9, 17, 200, 12, 8},
        {"the terrain window, small carvings", 128, 64, 128, 300, 3, 0},
        {"the terrain window, large boxes", 128, 64, 128, 40, 40, 10},
    };
    std::mt19937 random(64);
    for (const CarveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Grid grid(c.sizeX, c.sizeY, c.sizeZ);
        fillRandomly(grid, random, 0.02);
        OccupancyLevel level;
        level.rebuild(grid.view());
        for (s32 edit = 0; edit < c.edits; ++edit)
        {
            auto corner = [&](s32 size) { return s32(random() % (size + 2 * c.reachOut)) - c.reachOut; };
            const s32 x0 = corner(c.sizeX), y0 = corner(c.sizeY), z0 = corner(c.sizeZ);
            const s32 x1 = x0 + s32(random() % c.largestBox);
            const s32 y1 = y0 + s32(random() % c.largestBox);
            const s32 z1 = z0 + s32(random() % c.largestBox);
            const u8 value = random() % 2 ? 3 : 0;
            for (s32 y = std::max(y0, 0); y <= std::min(y1, c.sizeY - 1); ++y)
                for (s32 z = std::max(z0, 0); z <= std::min(z1, c.sizeZ - 1); ++z)
                    for (s32 x = std::max(x0, 0); x <= std::min(x1, c.sizeX - 1); ++x)
                        grid.at(x, y, z) = value;
            level.update(grid.view(), x0, y0, z0, x1, y1, z1);

            OccupancyLevel rebuilt;
            rebuilt.rebuild(grid.view());
            ASSERT_EQ(level.blocks, rebuilt.blocks) << "after edit " << edit;
        }
    }
}

// The update refills only the blocks its box touches, so that a carving
// costs only the cells around it.
TEST(OccupancyLevelTest, UpdateLooksOnlyAtTheBlocksTouchingItsBox)
{
    Grid grid(16, 8, 16);
    OccupancyLevel level;
    level.rebuild(grid.view());
    grid.at(1, 1, 1) = 1;    // block (0, 0, 0), not reported
    grid.at(9, 5, 14) = 1;   // block (2, 1, 3), reported below
    level.update(grid.view(), 8, 4, 13, 10, 5, 14);
    EXPECT_FALSE(level.solid(0, 0, 0));
    EXPECT_TRUE(level.solid(2, 1, 3));

    // A box inside the next block leaves block (2, 1, 3) as it was; one
    // spanning the border between blocks 1 and 2 refills both.
    grid.at(9, 5, 14) = 0;
    grid.at(12, 5, 14) = 1;
    level.update(grid.view(), 12, 5, 14, 13, 5, 14);
    EXPECT_TRUE(level.solid(2, 1, 3)) << "block (2, 1, 3) was not in this box";
    EXPECT_TRUE(level.solid(3, 1, 3));
    level.update(grid.view(), 7, 5, 14, 8, 5, 14);
    EXPECT_FALSE(level.solid(2, 1, 3));
}

} // namespace
