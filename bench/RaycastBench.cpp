// Voxel mode's work for one frame at the start position of each heightmap:
// the grid refresh (clear and stamp) and the trace into the texture, in both
// views, and the ray set-up that the view switch costs. Run from the
// program's folder so that data/hm1.vxo .. data/hm4.vxo are found; without
// them a hilly terrain of the same size made here is measured instead, and
// the label says so. Beside the trace, the plain trace of PlainTrace.h on
// the same rays, alone and interleaved with the trace for their ratios.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "PlainTrace.h"
#include "raycast/VoxelRaycaster.h"
#include "voxel/PaletteMerge.h"
#include "voxel/VolumeStamp.h"
#include "voxel/VoxelObject.h"

using namespace irr;

namespace {

const s32 kMaps = 4;

bool loadHeightmap(VoxelObject& terrain, s32 number)
{
    char name[32];
    std::snprintf(name, sizeof name, "data/hm%d.vxo", number);
    FILE* stream = std::fopen(name, "rb");
    return stream && terrain.loadVXO(stream);
}

// 256 by 64 by 256 cells of cone-shaped hills from a fixed seed, coloured
// in bands of height.
void makeHillyTerrain(VoxelObject& terrain, u32 seed)
{
    const s32 size = 256, height = 64, bands = 8;
    terrain.allocateVolume(size, height, size, bands);
    for (s32 b = 0; b < bands; ++b)
        terrain.palette[b] = video::SColor(255, 60 + 20 * b, 120 + 12 * b, 40 + 8 * b);

    u32 state = seed * 2654435761u + 1;
    auto next = [&state](u32 range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    std::vector<s32> ground(size * size, 4);
    for (s32 hill = 0; hill < 40; ++hill)
    {
        const s32 cx = s32(next(size)), cz = s32(next(size));
        const s32 radius = 10 + s32(next(40)), top = 5 + s32(next(40));
        for (s32 z = 0; z < size; ++z)
            for (s32 x = 0; x < size; ++x)
            {
                const s32 dx = x - cx, dz = z - cz;
                const s32 d2 = dx * dx + dz * dz;
                if (d2 >= radius * radius)
                    continue;
                // Integer cone: top at the centre, 0 at the radius.
                s32 d = 0;
                while ((d + 1) * (d + 1) <= d2)
                    ++d;
                const s32 h = 4 + top * (radius - d) / radius;
                if (h > ground[z * size + x])
                    ground[z * size + x] = h < height ? h : height - 1;
            }
    }
    for (s32 z = 0; z < size; ++z)
        for (s32 x = 0; x < size; ++x)
            for (s32 y = 0; y < ground[z * size + x]; ++y)
                terrain.cells[x + size * (z + size * y)] = u8(1 + y * bands / height);
}

// One ray caster and the four terrains, their palettes merged into the
// grid's one after the other as the program does at start and on each M.
struct RaycastScene
{
    RaycastScene()
    {
        for (s32 m = 0; m < kMaps; ++m)
            synthetic = synthetic || !loadHeightmap(terrains[m], m + 1);
        if (synthetic)
            for (s32 m = 0; m < kMaps; ++m)
                makeHillyTerrain(terrains[m], u32(m + 1));
        for (s32 m = 0; m < kMaps; ++m)
            mergePalettes(raycaster.grid, &terrains[m]);
    }

    // The window at scroll position (0, 0) as the camera clamps it, emptied
    // and stamped the way the frame loop does it.
    void refreshGrid(s32 map)
    {
        const VoxelObject& terrain = terrains[map];
        const s32 scrollX = terrain.sizeX < kGridSizeX ? terrain.sizeX - kGridSizeX : 0;
        const s32 scrollZ = terrain.sizeZ < kGridSizeZ ? terrain.sizeZ - kGridSizeZ : 0;
        clearAndStampVolume(raycaster.grid, -scrollX, 0, -scrollZ, terrain.sizeX, terrain.sizeY,
                            terrain.sizeZ, terrain.cells, terrain.sizeX, terrain.sizeY,
                            terrain.sizeZ);
    }

    const char* source() const { return synthetic ? "synthetic hills" : "data/hm*.vxo"; }

    VoxelRaycaster raycaster;
    VoxelObject terrains[kMaps];
    bool synthetic = false;
};

RaycastScene& scene()
{
    static RaycastScene instance;
    return instance;
}

void BM_ClearAndStamp(benchmark::State& state)
{
    RaycastScene& s = scene();
    const s32 map = s32(state.range(0)) - 1;
    for (auto _ : state)
    {
        s.refreshGrid(map);
        benchmark::DoNotOptimize(s.raycaster.grid->cells);
        benchmark::ClobberMemory();
    }
    state.SetLabel(s.source());
}
BENCHMARK(BM_ClearAndStamp)->ArgName("map")->DenseRange(1, kMaps)->Unit(benchmark::kMillisecond);

// The floor the refresh is held against, in the same run: filling the
// grid's 1 MiB with zeros and copying 1 MiB into it from a buffer apart.
void BM_GridRefreshFloor(benchmark::State& state)
{
    VoxelObject* grid = scene().raycaster.grid;
    const size_t bytes = size_t(grid->sizeX) * grid->sizeY * grid->sizeZ;
    static std::vector<u8> source(bytes, 7);
    for (auto _ : state)
    {
        std::memset(grid->cells, 0, bytes);
        benchmark::ClobberMemory();
        std::memcpy(grid->cells, source.data(), bytes);
        benchmark::DoNotOptimize(grid->cells);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GridRefreshFloor)->Unit(benchmark::kMillisecond);

void BM_TraceToTexture(benchmark::State& state)
{
    RaycastScene& s = scene();
    static std::vector<u32> pixels(kTextureSide * kTextureSide);
    const s32 map = s32(state.range(0)) - 1;
    s.raycaster.setupRays(state.range(1) != 0);
    s.refreshGrid(map);
    for (auto _ : state)
    {
        s.raycaster.traceToTexture(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["Rays"] = s.raycaster.rayCount;
    state.counters["Traces"] = s.raycaster.traceCount;
    // The frame's whole time shared out over its rays and over its steps.
    const auto perItem = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["time_per_ray"] = benchmark::Counter(s.raycaster.rayCount, perItem);
    state.counters["time_per_step"] = benchmark::Counter(s.raycaster.traceCount, perItem);
    state.SetLabel(s.source());
}
BENCHMARK(BM_TraceToTexture)
    ->ArgNames({"map", "diagonal"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void countPerRayAndStep(benchmark::State& state, double rays, double steps)
{
    const auto perItem = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["Rays"] = rays;
    state.counters["Traces"] = steps;
    state.counters["time_per_ray"] = benchmark::Counter(rays, perItem);
    state.counters["time_per_step"] = benchmark::Counter(steps, perItem);
}

// The plain trace of the same rays through the same grid.
void BM_PlainTrace(benchmark::State& state)
{
    RaycastScene& s = scene();
    static std::vector<u32> pixels(kTextureSide * kTextureSide);
    s.raycaster.setupRays(state.range(1) != 0);
    s.refreshGrid(s32(state.range(0)) - 1);
    PlainTraceCounts counts;
    for (auto _ : state)
    {
        counts = plainTraceToTexture(s.raycaster, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    countPerRayAndStep(state, counts.rays, double(counts.steps));
    state.SetLabel(s.source());
}
BENCHMARK(BM_PlainTrace)
    ->ArgNames({"map", "diagonal"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The trace, the plain trace and the plain march one after the other in
// every iteration, so that all see the same machine: the time is the
// trace's; trace_vs_plain is the trace's frame time over the plain trace's
// (the same rays, so also per ray), step_vs_plain its time per step over
// the plain trace's; trace_vs_march the trace's frame time over the plain
// march's, which takes the ray caster's own unit steps.
void BM_TraceAgainstPlain(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    RaycastScene& s = scene();
    static std::vector<u32> pixels(kTextureSide * kTextureSide);
    s.raycaster.setupRays(state.range(1) != 0);
    s.refreshGrid(s32(state.range(0)) - 1);
    std::chrono::duration<double> traceTime{0}, plainTime{0}, marchTime{0};
    PlainTraceCounts counts, marchCounts;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        s.raycaster.traceToTexture(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        const Clock::time_point traced = Clock::now();
        counts = plainTraceToTexture(s.raycaster, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        const Clock::time_point plain = Clock::now();
        marchCounts = plainMarchToTexture(s.raycaster, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        const Clock::time_point marched = Clock::now();
        traceTime += traced - start;
        plainTime += plain - traced;
        marchTime += marched - plain;
        state.SetIterationTime(std::chrono::duration<double>(traced - start).count());
    }
    const double ratio = traceTime.count() / plainTime.count();
    const double stepRatio = ratio * double(counts.steps) / double(s.raycaster.traceCount);
    countPerRayAndStep(state, s.raycaster.rayCount, s.raycaster.traceCount);
    state.counters["plain_steps"] = double(counts.steps);
    state.counters["trace_vs_plain"] = ratio;
    state.counters["step_vs_plain"] = stepRatio;
    state.counters["march_steps"] = double(marchCounts.steps);
    state.counters["trace_vs_march"] = traceTime.count() / marchTime.count();
    state.counters["march_ns_per_step"] = 1e9 * marchTime.count() / double(state.iterations()) /
                                          double(marchCounts.steps);
    state.SetLabel(s.source());
}
// The run's length counts the trace's time alone, about a tenth of the
// iteration: a short one keeps the whole iteration near half a second.
BENCHMARK(BM_TraceAgainstPlain)
    ->ArgNames({"map", "diagonal"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->UseManualTime()
    ->MinTime(0.05)
    ->Unit(benchmark::kMillisecond);

void BM_SetupRays(benchmark::State& state)
{
    RaycastScene& s = scene();
    const bool diagonal = state.range(0) != 0;
    for (auto _ : state)
    {
        s.raycaster.setupRays(diagonal);
        benchmark::DoNotOptimize(s.raycaster.rays);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetupRays)->ArgName("diagonal")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
