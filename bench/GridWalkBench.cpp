// The general grid walk on the rays of voxel mode's straight view of map 1,
// through the grid stamped as the demo stamps it at the start position:
// ns per ray and per step with and without the empty blocks skipped, and
// the fixed-view ray caster's own walk over the same rays beside them. Run
// from the program's folder so that data/hm1.vxo is found.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "raycast/GridWalk.h"
#include "raycast/OccupancyLevel.h"
#include "raycast/VoxelRaycaster.h"
#include "voxel/VolumeStamp.h"
#include "voxel/VoxelObject.h"

using namespace irr;

namespace {

// The ray caster with map 1 stamped into its grid at scroll (0, 0), its
// straight view set up, and the rays it traces.
struct StraightView
{
    StraightView()
    {
        FILE* stream = std::fopen("data/hm1.vxo", "rb");
        loaded = stream && terrain.loadVXO(stream);
        if (!loaded)
            return;
        const s32 scrollX = terrain.sizeX < kGridSizeX ? terrain.sizeX - kGridSizeX : 0;
        const s32 scrollZ = terrain.sizeZ < kGridSizeZ ? terrain.sizeZ - kGridSizeZ : 0;
        clearAndStampVolume(raycaster.grid, -scrollX, 0, -scrollZ, terrain.sizeX, terrain.sizeY,
                            terrain.sizeZ, terrain.cells, terrain.sizeX, terrain.sizeY,
                            terrain.sizeZ);
        raycaster.setupRays(false);
        for (s32 i = 0; i < raycaster.raysWide * raycaster.raysHigh; ++i)
            if (raycaster.rays[i].entryStep != 0)
                traced.push_back(&raycaster.rays[i]);
        level.rebuild(GridView::of(*raycaster.grid));
    }

    VoxelObject terrain;
    VoxelRaycaster raycaster;
    OccupancyLevel level;
    std::vector<const VoxelRay*> traced;  // the rays the ray caster walks
    bool loaded = false;
};

StraightView& view()
{
    static StraightView instance;
    return instance;
}

void countPerRayAndStep(benchmark::State& state, s64 rays, s64 steps)
{
    const auto perItem = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["Rays"] = double(rays);
    state.counters["Steps"] = double(steps);
    state.counters["time_per_ray"] = benchmark::Counter(double(rays), perItem);
    state.counters["time_per_step"] = benchmark::Counter(double(steps), perItem);
}

// The fixed-view ray caster's walk of the whole view, without a picture.
void BM_SpecifiedWalk(benchmark::State& state)
{
    StraightView& v = view();
    if (!v.loaded)
        return state.SkipWithError("data/hm1.vxo not found: run from the program's folder");
    std::vector<s32> steps(size_t(v.raycaster.raysWide) * v.raycaster.raysHigh);
    for (auto _ : state)
    {
        v.raycaster.traceSteps(steps.data());
        benchmark::DoNotOptimize(steps.data());
        benchmark::ClobberMemory();
    }
    countPerRayAndStep(state, v.raycaster.rayCount, v.raycaster.traceCount);
}
BENCHMARK(BM_SpecifiedWalk)->Unit(benchmark::kMicrosecond);

// The grid walk from the same origins along the same directions.
void BM_GridWalk(benchmark::State& state)
{
    StraightView& v = view();
    if (!v.loaded)
        return state.SkipWithError("data/hm1.vxo not found: run from the program's folder");
    const bool skipping = state.range(0) != 0;
    const GridView grid = GridView::of(*v.raycaster.grid);
    s64 steps = 0;
    for (auto _ : state)
    {
        steps = 0;
        for (const VoxelRay* ray : v.traced)
        {
            const GridHit hit = skipping ? walkGridSkipping(grid, v.level, ray->origin, ray->direction)
                                         : walkGrid(grid, ray->origin, ray->direction);
            steps += hit.steps;
            benchmark::DoNotOptimize(hit);
        }
    }
    countPerRayAndStep(state, s64(v.traced.size()), steps);
}
BENCHMARK(BM_GridWalk)->ArgName("skipping")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Refilling the blocks around a carving of 3 by 3 by 3 cells, and the
// whole level after a load or a scroll.
void BM_OccupancyUpdate(benchmark::State& state)
{
    StraightView& v = view();
    if (!v.loaded)
        return state.SkipWithError("data/hm1.vxo not found: run from the program's folder");
    const GridView grid = GridView::of(*v.raycaster.grid);
    for (auto _ : state)
    {
        v.level.update(grid, 61, 20, 61, 63, 22, 63);
        benchmark::DoNotOptimize(v.level.blocks.data());
    }
}
BENCHMARK(BM_OccupancyUpdate)->Unit(benchmark::kNanosecond);

void BM_OccupancyRebuild(benchmark::State& state)
{
    StraightView& v = view();
    if (!v.loaded)
        return state.SkipWithError("data/hm1.vxo not found: run from the program's folder");
    const GridView grid = GridView::of(*v.raycaster.grid);
    for (auto _ : state)
    {
        v.level.rebuild(grid);
        benchmark::DoNotOptimize(v.level.blocks.data());
    }
}
BENCHMARK(BM_OccupancyRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
