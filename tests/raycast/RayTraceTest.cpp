#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RaycastFixtures.h"
#include "raycast/VoxelRaycaster.h"
#include "voxel/CubeMesh.h"

using namespace irr;
using core::vector3df;

namespace {

const u32 kColour = 0xFFC8A064;        // red 200, green 160, blue 100
const u32 kColourFront = 0xFFA08050;   // that, 0.8 of the way from black
const u32 kColourSide = 0xFF8C7046;    // that, 0.7 of the way from black

// A texture full of a colour no ray produces, to see what is overwritten.
std::vector<u32> dirtyTexture()
{
    return std::vector<u32>(256 * 256, 0xDEADBEEF);
}

// Points ray (row, column) straight down at grid cell (x, 10, z), reached
// at step 50 at height 10.5: bright enough that only face shading shows.
VoxelRay& aimDown(VoxelRaycaster& raycaster, s32 row, s32 column, s32 x, s32 z)
{
    return aimRay(raycaster, row, column, vector3df(x + 0.5f, 60.5f, z + 0.5f),
                  vector3df(0, -1, 0), 1, 100);
}

void resetCounters(VoxelRaycaster& raycaster)
{
    raycaster.rayCount = 0;
    raycaster.traceCount = 0;
}

} // namespace

TEST(TraceToTexture, EmptyGridGivesABlackTextureAndCountsEveryUsableRay)
{
    VoxelRaycaster raycaster;
    std::vector<u32> pixels = dirtyTexture();
    raycaster.traceToTexture(pixels.data());

    EXPECT_EQ(raycaster.rayCount, 14070);
    EXPECT_GT(raycaster.traceCount, 0);
    s32 lit = 0;
    for (u32 p : pixels)
        lit += p != 0;
    EXPECT_EQ(lit, 0);
    for (s32 i = 0; i < 128 * 128; ++i)
    {
        ASSERT_EQ(raycaster.rays[i].color.color, 0u) << "ray " << i;
        ASSERT_EQ(raycaster.rays[i].hitStep, 0) << "ray " << i;
    }
}

// Row 127 of the centre column enters the front slab at height 78.5, above
// the grid; with nothing hit in the row below it gives up after one step.
TEST(TraceRay, RayEnteringAboveTheGridEndsAfterItsFirstStep)
{
    VoxelRaycaster raycaster;
    VoxelRay& ray = rayAt(raycaster, 127, 64);
    const f32 entryHeight = ray.origin.Y + ray.direction.Y * f32(ray.entryStep + 1);
    EXPECT_NEAR(entryHeight, 78.5f, 0.1f);

    resetCounters(raycaster);
    raycaster.traceRay(ray);
    EXPECT_EQ(raycaster.rayCount, 1);
    EXPECT_EQ(raycaster.traceCount, 1);
    EXPECT_EQ(ray.hitStep, 0);
}

// A ray along +z at a fixed height hits the lone cell (5, height, 10) at
// the given step; its front face is open, so it is darkened to 0.8 first.
TEST(TraceRay, ShadesByDistanceAndHeight)
{
    struct Case
    {
        s32 step;
        f32 height;
        u32 colour;
        u32 expected;
    };
    const Case cases[] = {
        {100, 10.0f, kColour, kColourFront},  // brightness 1.05 keeps the colour
        {150, 2.0f, kColour, 0xFF3F3320},     // 0.395
        {200, 0.5f, kColour, 0xFF000000},     // below 0: black
        // 0.9925 from 200 lands on 198.5: the brightness is summed in double
        // precision and rounded once, which puts it just above and gives 199;
        // summed in single precision it would fall just below and give 198.
        {180, 25.5f, 0xFFFAFAFA, 0xFFC7C7C7},
    };
    for (const Case& c : cases)
    {
        VoxelRaycaster raycaster;
        raycaster.grid->palette[0] = video::SColor(c.colour);
        setCell(*raycaster.grid, 5, s32(c.height), 10, 1);
        VoxelRay& ray = aimRay(raycaster, 0, 3, vector3df(5.5f, c.height, 10.5f - f32(c.step)),
                               vector3df(0, 0, 1), c.step - 20, c.step + 50);
        raycaster.traceRay(ray);
        EXPECT_EQ(ray.hitStep, c.step) << "step " << c.step;
        EXPECT_EQ(ray.faceFlags, FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT);
        EXPECT_EQ(ray.color.color, c.expected) << "step " << c.step;
    }
}

TEST(TraceRay, OpenFrontFaceDarkensMoreThanOpenSides)
{
    struct Neighbour
    {
        s32 dx, dy, dz;
    };
    const Neighbour front{0, 0, -1}, back{0, 0, 1}, left{-1, 0, 0}, right{1, 0, 0},
        below{0, -1, 0};
    struct Case
    {
        const char* name;
        std::vector<Neighbour> solid;
        s32 flags;
        u32 expected;
    };
    const Case cases[] = {
        {"alone", {}, 30, kColourFront},
        {"sides solid, front open", {left, right}, 6, kColourFront},
        {"back and bottom solid", {back, below}, 30, kColourFront},
        {"front solid", {front}, 26, kColourSide},
        {"front and left solid", {front, left}, 18, kColourSide},
        {"front and right solid", {front, right}, 10, kColourSide},
        {"front and both sides solid", {front, left, right}, 2, kColour},
    };
    for (const Case& c : cases)
    {
        VoxelRaycaster raycaster;
        raycaster.grid->palette[0] = video::SColor(kColour);
        setCell(*raycaster.grid, 40, 10, 50, 1);
        for (const Neighbour& n : c.solid)
            setCell(*raycaster.grid, 40 + n.dx, 10 + n.dy, 50 + n.dz, 1);
        VoxelRay& ray = aimDown(raycaster, 0, 0, 40, 50);
        raycaster.traceRay(ray);
        EXPECT_EQ(ray.hitStep, 50) << c.name;
        EXPECT_EQ(ray.faceFlags, c.flags) << c.name;
        EXPECT_EQ(ray.color.color, c.expected) << c.name;
    }
}

namespace {

struct Cell
{
    s32 x, y, z;
};

struct FaceCase
{
    const char* name;
    Cell cell;
    std::vector<Cell> others;
    s32 flags;
};

// A solid cell among others and the open faces it has.
const std::vector<FaceCase>& faceCases()
{
    static const std::vector<FaceCase> cases = {
        {"alone", {5, 5, 5}, {}, 30},
        {"cell above", {5, 5, 5}, {{5, 6, 5}}, 28},
        {"cell left", {5, 5, 5}, {{4, 5, 5}}, 22},
        {"cell right", {5, 5, 5}, {{6, 5, 5}}, 14},
        {"cell in front", {5, 5, 5}, {{5, 5, 4}}, 26},
        {"cells behind and below count for nothing", {5, 5, 5}, {{5, 5, 6}, {5, 4, 5}}, 30},
        {"enclosed", {5, 5, 5}, {{5, 6, 5}, {4, 5, 5}, {6, 5, 5}, {5, 5, 4}}, 0},
        // Neighbours in memory that are not neighbours in the grid.
        {"left edge", {0, 5, 5}, {{127, 5, 4}}, 30},
        {"right edge", {127, 5, 5}, {{0, 5, 6}}, 30},
        {"front edge", {5, 5, 0}, {{5, 4, 127}}, 30},
        {"top layer", {5, 63, 5}, {}, 30},
        {"far corner", {127, 63, 127}, {{126, 63, 127}, {127, 63, 126}}, 18},
        {"enclosed beside the edges", {1, 62, 1}, {{1, 63, 1}, {0, 62, 1}, {2, 62, 1}, {1, 62, 0}}, 0},
        {"enclosed at the right edge", {126, 5, 126}, {{126, 6, 126}, {125, 5, 126}, {127, 5, 126}, {126, 5, 125}}, 0},
    };
    return cases;
}

void fillCase(VoxelRaycaster& raycaster, const FaceCase& c)
{
    setCell(*raycaster.grid, c.cell.x, c.cell.y, c.cell.z, 1);
    for (const Cell& o : c.others)
        setCell(*raycaster.grid, o.x, o.y, o.z, 1);
}

} // namespace

TEST(ComputeFaceFlags, OpenFacesIncludingTheGridBoundary)
{
    for (const FaceCase& c : faceCases())
    {
        VoxelRaycaster raycaster;
        fillCase(raycaster, c);
        EXPECT_EQ(raycaster.computeFaceFlags(c.cell.x, c.cell.y, c.cell.z), c.flags) << c.name;
    }
}

// The trace's own reading of the faces of the cell it hits, in the usual
// grid: a ray along +z whose first position is the cell's centre.
TEST(TraceRay, HitCellHasTheOpenFacesOfComputeFaceFlags)
{
    for (const FaceCase& c : faceCases())
    {
        VoxelRaycaster raycaster;
        fillCase(raycaster, c);
        const vector3df centre(c.cell.x + 0.5f, c.cell.y + 0.5f, c.cell.z + 0.5f);
        VoxelRay& ray = aimRay(raycaster, 0, 0, centre - vector3df(0, 0, 2), vector3df(0, 0, 1), 1, 300);
        raycaster.traceRay(ray);
        EXPECT_EQ(ray.hitStep, 2) << c.name;
        EXPECT_EQ(ray.faceFlags, c.flags) << c.name;
    }
}

// Ray (1, 3) along +z inside the grid with its exit at step 220; the steps
// it takes in an empty grid show where it started.
TEST(TraceRay, StartsTwoStepsBeforeTheHitOfTheRayBelow)
{
    struct Case
    {
        s32 row;
        s32 hitBelow;   // hit step of ray (row - 1, 3); for row 0 of ray (127, 3)
        s32 entryStep;
        s32 steps;
    };
    const Case cases[] = {
        {1, 150, 100, 220 - 148}, {1, 150, 149, 220 - 148}, {1, 150, 150, 220 - 150},
        {1, 0, 100, 220 - 100},   {1, 300, 100, 0},         {0, 150, 100, 220 - 100},
    };
    for (const Case& c : cases)
    {
        VoxelRaycaster raycaster;
        rayAt(raycaster, c.row == 0 ? 127 : c.row - 1, 3).hitStep = c.hitBelow;
        VoxelRay& ray = aimRay(raycaster, c.row, 3, vector3df(5.5f, 5.5f, -100.5f),
                               vector3df(0, 0, 1), c.entryStep, 220);
        resetCounters(raycaster);
        raycaster.traceRay(ray);
        EXPECT_EQ(raycaster.rayCount, 1);
        EXPECT_EQ(raycaster.traceCount, c.steps)
            << "row " << c.row << ", hit below " << c.hitBelow << ", entry " << c.entryStep;
    }
}

// The walk ends at the grid's far faces whatever the ray's exit step, and
// walks through positions before the near faces without looking at them.
// Entry step 1: the first position looked at is origin + 2 * direction, so
// a walk ending at step n has taken n - 1 steps.
TEST(TraceRay, StopsAtTheFarFacesAndSkipsNegativePositions)
{
    struct Case
    {
        const char* name;
        vector3df origin, direction;
        s32 steps, hitStep;
    };
    const Case cases[] = {
        {"x reaches 128", {120.5f, 5.5f, 5.5f}, {1, 0, 0}, 7, 0},
        {"y reaches 64", {5.5f, 60.5f, 5.5f}, {0, 1, 0}, 3, 0},
        {"z reaches 128", {5.5f, 5.5f, 124.5f}, {0, 0, 1}, 3, 0},
        {"from x = -3.5 to the cell at x 2", {-3.5f, 7.5f, 5.5f}, {1, 0, 0}, 5, 6},
        {"from y = -2.5 up to the cell at y 7", {2.5f, -2.5f, 5.5f}, {0, 1, 0}, 9, 10},
    };
    for (const Case& c : cases)
    {
        VoxelRaycaster raycaster;
        setCell(*raycaster.grid, 2, 7, 5, 1);
        VoxelRay& ray = aimRay(raycaster, 0, 0, c.origin, c.direction, 1, 100);
        resetCounters(raycaster);
        raycaster.traceRay(ray);
        EXPECT_EQ(raycaster.traceCount, c.steps) << c.name;
        EXPECT_EQ(ray.hitStep, c.hitStep) << c.name;
        EXPECT_EQ(ray.color.color != 0, c.hitStep != 0) << c.name;
    }
}

TEST(TraceRay, CellValueBeyondThePaletteIsDrawnWhite)
{
    VoxelRaycaster raycaster;
    setCell(*raycaster.grid, 40, 10, 50, 200);
    VoxelRay& ray = aimDown(raycaster, 0, 0, 40, 50);
    raycaster.traceRay(ray);
    EXPECT_EQ(ray.hitStep, 50);
    EXPECT_EQ(ray.color.color, 0xFFCCCCCCu);  // white at 0.8 for the open front
}

// One ray alone hits; the pixels that show its colour, relative to its
// anchor. Every other ray writes its colour 0 by the same pattern, so the
// column after a column from 64 on blanks that column's left pixels again.
TEST(TraceToTexture, WritePatternOfOneRay)
{
    struct Offset
    {
        s32 dx, dy;
    };
    struct Case
    {
        s32 row, column;
        std::vector<Offset> shown;
    };
    const std::vector<Offset> leftHalf = {{0, 0}, {1, 1}, {0, 1}, {1, 2}};
    const std::vector<Offset> centre = {{1, 0}, {1, 1}};
    const std::vector<Offset> rightHalf = {{2, 0}, {1, 1}, {2, 1}, {1, 2}};
    const std::vector<Offset> lastColumn = {{0, 0}, {2, 0}, {1, 1}, {2, 1}, {1, 2}};
    const Case cases[] = {
        {5, 0, leftHalf},     {5, 10, leftHalf},     {5, 63, leftHalf},  {2, 64, centre},
        {5, 64, centre},      {5, 65, rightHalf},    {5, 100, rightHalf}, {5, 127, lastColumn},
        {127, 127, lastColumn}, {0, 10, {{0, 0}}},   {0, 64, {{0, 0}}},  {1, 100, {{0, 0}}},
        {1, 127, {{0, 0}}},
    };
    for (const Case& c : cases)
    {
        VoxelRaycaster raycaster;
        raycaster.grid->palette[0] = video::SColor(kColour);
        setCell(*raycaster.grid, 40, 10, 50, 1);
        disableAllRays(raycaster);
        const VoxelRay& ray = aimDown(raycaster, c.row, c.column, 40, 50);
        std::vector<u32> pixels = dirtyTexture();
        raycaster.traceToTexture(pixels.data());

        std::vector<u32> expected(256 * 256, 0);
        for (const Offset& o : c.shown)
            expected[ray.pixelIndex + o.dy * 256 + o.dx] = kColourFront;
        EXPECT_TRUE(pixels == expected) << "row " << c.row << " column " << c.column;
        EXPECT_EQ(raycaster.rayCount, 1);
    }
}

// Columns right of the centre draw over the left pixels of the block of
// the column before them, which was written first.
TEST(TraceToTexture, LaterColumnOverwritesItsRightNeighboursLeftPixels)
{
    VoxelRaycaster raycaster;
    raycaster.grid->allocateVolume(128, 64, 128, 2);
    raycaster.grid->palette[0] = video::SColor(kColour);
    raycaster.grid->palette[1] = video::SColor(0xFF000000);
    setCell(*raycaster.grid, 40, 10, 50, 1);
    setCell(*raycaster.grid, 60, 10, 50, 2);
    disableAllRays(raycaster);
    const VoxelRay& first = aimDown(raycaster, 5, 99, 40, 50);
    const VoxelRay& second = aimDown(raycaster, 5, 100, 60, 50);
    std::vector<u32> pixels = dirtyTexture();
    raycaster.traceToTexture(pixels.data());

    ASSERT_EQ(first.pixelIndex, second.pixelIndex + 2);
    EXPECT_EQ(pixels[first.pixelIndex], 0xFF000000u);
    EXPECT_EQ(pixels[first.pixelIndex + 256], 0xFF000000u);
    EXPECT_EQ(pixels[first.pixelIndex + 2], kColourFront);
    EXPECT_EQ(pixels[first.pixelIndex + 257], kColourFront);
    EXPECT_EQ(pixels[first.pixelIndex + 513], kColourFront);
}

// A whole frame over hills: the texture holds exactly what the pattern makes
// of the rays' colours, and the rows no ray reaches stay black.
TEST(TraceToTexture, WholeFrameOverHillsFollowsTheWritePattern)
{
    for (bool diagonal : {false, true})
    {
        VoxelRaycaster raycaster;
        raycaster.setupRays(diagonal);
        raycaster.grid->allocateVolume(128, 64, 128, 3);
        raycaster.grid->palette[0] = video::SColor(0xFFFF8080);
        raycaster.grid->palette[1] = video::SColor(0xFF80FF80);
        raycaster.grid->palette[2] = video::SColor(0xFF8080FF);
        fillHills(*raycaster.grid);
        std::vector<u32> pixels = dirtyTexture();
        raycaster.traceToTexture(pixels.data());

        // Pixels written by a ray of row 2 or more, in order, by its column.
        const s32 leftOf64[5][2] = {{0, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 2}};
        const s32 at64[5][2] = {{0, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const s32 rightOf64[5][2] = {{0, 0}, {2, 0}, {1, 1}, {2, 1}, {1, 2}};
        std::vector<u32> expected(256 * 256, 0);
        s32 hits = 0;
        for (s32 i = 0; i < 128 * 128; ++i)
        {
            const VoxelRay& ray = raycaster.rays[i];
            hits += ray.hitStep != 0;
            const s32(*written)[2] = ray.column < 64 ? leftOf64 : ray.column == 64 ? at64 : rightOf64;
            const s32 count = ray.row < 2 ? 1 : 5;
            for (s32 w = 0; w < count; ++w)
                expected[ray.pixelIndex + written[w][1] * 256 + written[w][0]] = ray.color.color;
        }
        EXPECT_GT(hits, 8000) << (diagonal ? "diagonal" : "straight");
        EXPECT_TRUE(pixels == expected) << (diagonal ? "diagonal" : "straight");
        EXPECT_EQ(pixels[0], rayAt(raycaster, 127, 127).color.color);
        for (s32 x = 0; x < 256; ++x)
        {
            ASSERT_EQ(pixels[253 * 256 + x], 0u) << "x " << x;
            ASSERT_EQ(pixels[255 * 256 + x], 0u) << "x " << x;
        }
    }
}

// Nothing carries over between frames: after the grid is emptied the next
// frame is black again and no hit of the previous frame shortens a walk.
TEST(TraceToTexture, NextFrameStartsFromNothing)
{
    VoxelRaycaster raycaster;
    fillHills(*raycaster.grid);
    std::vector<u32> pixels = dirtyTexture();
    raycaster.traceToTexture(pixels.data());
    const s32 hillSteps = raycaster.traceCount;

    VoxelRaycaster emptyOnly;
    std::vector<u32> emptyPixels = dirtyTexture();
    emptyOnly.traceToTexture(emptyPixels.data());

    std::memset(raycaster.grid->cells, 0, 128 * 64 * 128);
    raycaster.traceToTexture(pixels.data());
    EXPECT_EQ(raycaster.rayCount, 14070);
    EXPECT_EQ(raycaster.traceCount, emptyOnly.traceCount);
    EXPECT_NE(raycaster.traceCount, hillSteps);
    EXPECT_TRUE(pixels == std::vector<u32>(256 * 256, 0));
}
