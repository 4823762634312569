// The fast per-frame work of voxel mode against plain versions written
// straight from its rules: the grid refresh against emptying and stamping,
// the trace against a one-step-at-a-time walk with the engine's colour
// arithmetic, and the darkening against the engine's interpolation. The
// frames are those of the generated heightmaps at many scroll positions in
// both views, so every picture the demo can show is compared to the bit.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "RaycastFixtures.h"
#include "raycast/HitShading.h"
#include "raycast/VoxelRaycaster.h"
#include "voxel/CubeMesh.h"
#include "voxel/PaletteMerge.h"
#include "voxel/VolumeStamp.h"

using namespace irr;

namespace {

std::vector<u8> cellsOf(const VoxelObject& volume)
{
    return std::vector<u8>(volume.cells,
                           volume.cells + size_t(volume.sizeX) * volume.sizeY * volume.sizeZ);
}

// The trace of one frame, every rule applied literally: a separate pass to
// reset, one to trace, one to clear and one to write; counters in members;
// the engine's vector and colour operations.
struct ReferenceFrame
{
    s32 rayCount = 0;
    s32 traceCount = 0;
    std::vector<VoxelRay> rays;
    std::vector<u32> pixels = std::vector<u32>(256 * 256, 0xDEADBEEF);
};

s32 referenceFaceFlags(const VoxelObject& grid, s32 x, s32 y, s32 z)
{
    s32 flags = 30;
    if (y < 63 && grid.getVoxel(x, y + 1, z) != 0)
        flags &= ~FACE_TOP;
    if (x > 0 && grid.getVoxel(x - 1, y, z) != 0)
        flags &= ~FACE_LEFT;
    if (x < 127 && grid.getVoxel(x + 1, y, z) != 0)
        flags &= ~FACE_RIGHT;
    if (z > 0 && grid.getVoxel(x, y, z - 1) != 0)
        flags &= ~FACE_FRONT;
    return flags;
}

void referenceTraceRay(ReferenceFrame& frame, VoxelRay& ray, const VoxelObject& grid)
{
    s32 start = ray.entryStep;
    if (ray.row >= 1)
    {
        const VoxelRay& below = frame.rays[(ray.row - 1) * 128 + ray.column];
        if (below.hitStep > start)
            start = below.hitStep - 2;
    }
    ++frame.rayCount;
    core::vector3df p = ray.origin + ray.direction * f32(start);
    if (start >= ray.exitStep)
        return;
    s32 k = start;
    do
    {
        ++frame.traceCount;
        ++k;
        p += ray.direction;
        const s32 ix = s32(p.X), iy = s32(p.Y), iz = s32(p.Z);
        if (ix >= 0 && iy >= 0 && iz >= 0)
        {
            if (ix >= grid.sizeX || iy >= grid.sizeY || iz >= grid.sizeZ)
                return;
            const u8 v = grid.getVoxel(ix, iy, iz);
            if (v != 0)
            {
                ray.hitStep = k;
                video::SColor colour =
                    v <= grid.paletteSize ? grid.palette[v - 1] : video::SColor(0xFFFFFFFF);
                ray.faceFlags = referenceFaceFlags(grid, ix, iy, iz);
                const f32 h = f32(0.035 * p.Y + 0.25);
                const f32 brightness = f32((1.2f - 0.0075 * k) + h);
                const video::SColor black(0xFF000000);
                if (ray.faceFlags & FACE_FRONT)
                    colour = colour.getInterpolated(black, 0.8f);
                else if (ray.faceFlags & (FACE_LEFT | FACE_RIGHT))
                    colour = colour.getInterpolated(black, 0.7f);
                ray.color = colour.getInterpolated(black, brightness);
                return;
            }
        }
    } while (k < ray.exitStep);
}

void referenceTrace(ReferenceFrame& frame, const VoxelObject& grid)
{
    for (VoxelRay& ray : frame.rays)
    {
        ray.hitStep = 0;
        ray.color = video::SColor(0);
    }
    for (VoxelRay& ray : frame.rays)
        if (ray.entryStep != 0)
            referenceTraceRay(frame, ray, grid);
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0u);
    for (const VoxelRay& ray : frame.rays)
    {
        const u32 colour = ray.color.color;
        const s32 a = ray.pixelIndex;
        frame.pixels[a] = colour;
        if (ray.row < 2)
            continue;
        for (s32 o : {0, 256})
        {
            frame.pixels[a + o + (ray.column <= 64 ? 0 : 2)] = colour;
            frame.pixels[a + o + (ray.column == 64 ? 1 : 257)] = colour;
        }
    }
}

bool loadHeightmap(VoxelObject& terrain, s32 number)
{
    char name[32];
    std::snprintf(name, sizeof name, "data/hm%d.vxo", number);
    FILE* stream = std::fopen(name, "rb");
    return stream && terrain.loadVXO(stream);
}

struct Scroll
{
    s32 x, z;
};

// Window positions over a 256 by 256 map: both corners, the middle, the
// clamped far edges, and positions past the edges where the window shows
// part of the map (the camera never goes there, the stamp must still clip).
const Scroll kScrolls[] = {
    {0, 0},    {128, 128}, {0, 128},  {128, 0},  {64, 64},  {37, 91},  {100, 5},   {5, 100},
    {127, 1},  {1, 127},   {-20, 0},  {0, -33},  {150, 140}, {-60, 200}, {250, -100},
};

} // namespace

// 4 maps, 2 views, 15 windows: 120 frames, each one refreshed and traced
// both ways and compared cell for cell, ray for ray and pixel for pixel.
TEST(FrameComparison, GeneratedMapsTraceAsThePlainWalkDoes)
{
    VoxelRaycaster raycaster;
    VoxelObject referenceGrid;
    referenceGrid.allocateVolume(128, 64, 128, 1);
    std::vector<u32> pixels(256 * 256);
    s32 raysHit = 0;
    for (s32 map = 1; map <= 4; ++map)
    {
        VoxelObject terrain;
        ASSERT_TRUE(loadHeightmap(terrain, map)) << "data/hm" << map << ".vxo";
        mergePalettes(raycaster.grid, &terrain);
        mergePalettes(&referenceGrid, &terrain);
        ASSERT_EQ(paletteOf(referenceGrid), paletteOf(*raycaster.grid));
        for (bool diagonal : {false, true})
        {
            raycaster.setupRays(diagonal);
            for (const Scroll& scroll : kScrolls)
            {
                const std::string frame = "map " + std::to_string(map) + (diagonal ? " diagonal" : " straight") +
                                          " at (" + std::to_string(scroll.x) + ", " +
                                          std::to_string(scroll.z) + ")";
                std::memset(raycaster.grid->cells, 0x5A, 128 * 64 * 128);
                clearAndStampVolume(raycaster.grid, -scroll.x, 0, -scroll.z, terrain.sizeX,
                                    terrain.sizeY, terrain.sizeZ, terrain.cells, terrain.sizeX,
                                    terrain.sizeY, terrain.sizeZ);
                std::memset(referenceGrid.cells, 0, 128 * 64 * 128);
                stampVolume(&referenceGrid, -scroll.x, 0, -scroll.z, terrain.sizeX,
                            terrain.sizeY, terrain.sizeZ, terrain.cells, terrain.sizeX,
                            terrain.sizeY, terrain.sizeZ, false);
                ASSERT_TRUE(cellsOf(*raycaster.grid) == cellsOf(referenceGrid)) << frame;

                ReferenceFrame reference;
                reference.rays.assign(raycaster.rays, raycaster.rays + 128 * 128);
                referenceTrace(reference, referenceGrid);
                std::fill(pixels.begin(), pixels.end(), 0xDEADBEEF);
                raycaster.traceToTexture(pixels.data());

                ASSERT_EQ(raycaster.rayCount, reference.rayCount) << frame;
                ASSERT_EQ(raycaster.traceCount, reference.traceCount) << frame;
                for (s32 i = 0; i < 128 * 128; ++i)
                {
                    const VoxelRay& got = raycaster.rays[i];
                    const VoxelRay& want = reference.rays[i];
                    ASSERT_EQ(got.hitStep, want.hitStep) << frame << ", ray " << i;
                    ASSERT_EQ(got.color.color, want.color.color) << frame << ", ray " << i;
                    if (want.hitStep != 0)
                    {
                        ASSERT_EQ(got.faceFlags, want.faceFlags) << frame << ", ray " << i;
                    }
                    raysHit += want.hitStep != 0;
                }
                ASSERT_TRUE(pixels == reference.pixels) << frame;
            }
        }
    }
    // Most rays of a frame over a map see the ground.
    EXPECT_GT(raysHit, 120 * 5000);
}

// The per-ray steps of the one-pass trace against tracing each ray alone
// with traceRay (which counts into traceCount), over every map, both views
// and every window: the same steps ray for ray, -1 exactly for the rays the
// table never traces, and the same hits and counts as the picture's trace.
TEST(FrameComparison, StepsPerRayAreTheOneRayWalksSteps)
{
    VoxelRaycaster oneByOne, onePass;
    std::vector<s32> steps(128 * 128);
    std::vector<u32> pixels(256 * 256);
    s32 longWalks = 0;
    for (s32 map = 1; map <= 4; ++map)
    {
        VoxelObject terrain;
        ASSERT_TRUE(loadHeightmap(terrain, map)) << "data/hm" << map << ".vxo";
        mergePalettes(oneByOne.grid, &terrain);
        mergePalettes(onePass.grid, &terrain);
        for (bool diagonal : {false, true})
        {
            oneByOne.setupRays(diagonal);
            onePass.setupRays(diagonal);
            for (const Scroll& scroll : kScrolls)
            {
                const std::string frame = "map " + std::to_string(map) +
                                          (diagonal ? " diagonal" : " straight") + " at (" +
                                          std::to_string(scroll.x) + ", " +
                                          std::to_string(scroll.z) + ")";
                for (VoxelRaycaster* r : {&oneByOne, &onePass})
                    clearAndStampVolume(r->grid, -scroll.x, 0, -scroll.z, terrain.sizeX,
                                        terrain.sizeY, terrain.sizeZ, terrain.cells,
                                        terrain.sizeX, terrain.sizeY, terrain.sizeZ);
                std::fill(steps.begin(), steps.end(), -7);
                onePass.traceSteps(steps.data());

                oneByOne.rayCount = 0;
                oneByOne.traceCount = 0;
                for (s32 i = 0; i < 128 * 128; ++i)
                {
                    VoxelRay& ray = oneByOne.rays[i];
                    ray.hitStep = 0;
                    ray.color = video::SColor(0);
                    s32 expected = -1;
                    if (ray.entryStep != 0)
                    {
                        const s32 before = oneByOne.traceCount;
                        oneByOne.traceRay(ray);
                        expected = oneByOne.traceCount - before;
                    }
                    ASSERT_EQ(steps[size_t(i)], expected) << frame << ", ray " << i;
                    ASSERT_EQ(onePass.rays[i].hitStep, ray.hitStep) << frame << ", ray " << i;
                    ASSERT_EQ(onePass.rays[i].color.color, ray.color.color) << frame << ", ray " << i;
                    longWalks += expected > 60;
                }
                ASSERT_EQ(onePass.rayCount, oneByOne.rayCount) << frame;
                ASSERT_EQ(onePass.traceCount, oneByOne.traceCount) << frame;

                // The picture's trace of the same frame counts the same.
                onePass.traceToTexture(pixels.data());
                ASSERT_EQ(onePass.rayCount, oneByOne.rayCount) << frame;
                ASSERT_EQ(onePass.traceCount, oneByOne.traceCount) << frame;
            }
        }
    }
    // The windows past the map's edges and the first rows make long walks.
    EXPECT_GT(longWalks, 1000);
}

// Every channel value, alphas from 0 to 255, and factors at and around the
// clamps, the face darkenings and the brightness values hits produce.
TEST(DarkenTowardBlack, EqualsTheEnginesInterpolationToTheBit)
{
    std::vector<f32> factors = {0.0f, -0.0f, -0.5f, 1.0f, 1.5f, 0.8f, 0.7f, 0.5f,
                                0.395f, 1e-7f, 0.99999994f, 0.00390625f};
    for (s32 k = 60; k <= 260; k += 7)
        for (f32 y = 0.25f; y < 64.0f; y += 5.125f)
            factors.push_back(f32((1.2f - 0.0075 * k) + f32(0.035 * y + 0.25)));
    const video::SColor black(0xFF000000);
    for (u32 alpha : {0u, 1u, 127u, 128u, 254u, 255u})
        for (u32 value = 0; value < 256; ++value)
        {
            // The value in each channel in turn, the others spread around it.
            const u32 colour = (alpha << 24) | (value << 16) | (((value * 7) & 0xFF) << 8) |
                               ((255 - value) & 0xFF);
            for (f32 d : factors)
            {
                ASSERT_EQ(darkenTowardBlack(colour, d),
                          video::SColor(colour).getInterpolated(black, d).color)
                    << std::hex << "colour 0x" << colour << std::dec << ", factor " << d;
            }
        }
}
