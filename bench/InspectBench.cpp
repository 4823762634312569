// What the frame profile and the views cost the frame loop: the program's
// own frame (runFrame) on a null-driver device, built without the
// inspector's calls, with every view off, with the profile measuring, and
// with each view on; and the ray-cost trace
// against the normal trace. Run from the program's folder.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/DemoLoop.h"
#include "inspect/BoxEdges.h"
#include "inspect/RayCostView.h"
#include "scene/VoxSceneNode.h"
#include "voxel/VolumeStamp.h"

using namespace irr;

namespace {

enum Views
{
    kWithoutInspection,  // the frame built without the inspector's calls
    kViewsOff,
    kProfileOnly,   // measuring, nothing drawn: what the benchmark tour runs
    kProfiler,      // F1
    kChunkView,     // F2
};

IrrlichtDevice* nullDevice()
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    return createDeviceEx(params);
}

void BM_Frame(benchmark::State& state)
{
    DemoLoop loop;
    loop.state.polygonMode = state.range(1) != 0;
    if (!startDemoOn(loop, nullDevice()))
    {
        state.SkipWithError("no null device");
        return;
    }
    Inspector& inspector = loop.inspector;
    inspector.benchmarking = state.range(0) == kProfileOnly;
    inspector.profilerOn = state.range(0) == kProfiler;
    inspector.chunkViewOn = state.range(0) == kChunkView;
    bool (*const run)(DemoLoop&) =
        state.range(0) == kWithoutInspection ? runFrameWithoutInspection : runFrame;
    for (int i = 0; i < 4; ++i)
        run(loop);
    for (auto _ : state)
        run(loop);
    stopDemo(loop);
}
BENCHMARK(BM_Frame)
    ->ArgNames({"views", "polygon"})
    ->ArgsProduct({{kWithoutInspection, kViewsOff, kProfileOnly, kProfiler, kChunkView}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The two frames alternate within one loop, so that a busy machine slows
// both alike; the counters give each one's mean and the difference in per
// cent of the frame without the inspector.
void BM_FrameOverhead(benchmark::State& state)
{
    DemoLoop loop;
    loop.state.polygonMode = state.range(0) != 0;
    if (!startDemoOn(loop, nullDevice()))
    {
        state.SkipWithError("no null device");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration without{}, viewsOff{};
    for (int i = 0; i < 4; ++i)
        runFrame(loop);
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        runFrameWithoutInspection(loop);
        const Clock::time_point middle = Clock::now();
        runFrame(loop);
        viewsOff += Clock::now() - middle;
        without += middle - start;
    }
    const double withoutMs = std::chrono::duration<double, std::milli>(without).count();
    const double offMs = std::chrono::duration<double, std::milli>(viewsOff).count();
    const double frames = double(state.iterations());
    state.counters["without_ms"] = withoutMs / frames;
    state.counters["views_off_ms"] = offMs / frames;
    state.counters["overhead_pct"] = withoutMs > 0.0 ? 100.0 * (offMs - withoutMs) / withoutMs : 0.0;
    stopDemo(loop);
}
BENCHMARK(BM_FrameOverhead)->ArgName("polygon")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The chunk view's lines from its boxes (those of the demo's first map in
// the polygon view): placed and coloured, as when the window moved or a
// chunk gained or lost its mesh, or only coloured, as in the other frames.
void BM_ChunkBoxLines(benchmark::State& state)
{
    DemoLoop loop;
    if (!startDemoOn(loop, nullDevice()))
    {
        state.SkipWithError("no null device");
        return;
    }
    loop.inspector.chunkViewOn = true;
    for (int i = 0; i < 4; ++i)
        runFrame(loop);
    const std::vector<ColouredBox> boxes = loop.inspector.chunkView.boxesDrawn();
    BoxEdgeMerger merger;
    std::vector<ColouredSegment> segments;
    const bool placed = state.range(0) != 0;
    merger.arrange(boxes);
    for (auto _ : state)
    {
        if (placed)
            merger.arrange(boxes);
        merger.paint(boxes, segments);
        benchmark::DoNotOptimize(segments.data());
    }
    state.counters["boxes"] = double(boxes.size());
    state.counters["lines"] = double(segments.size());
    stopDemo(loop);
}
BENCHMARK(BM_ChunkBoxLines)->ArgName("placed")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// F3 replaces the trace: its cost is the difference of these two.
void BM_Trace(benchmark::State& state)
{
    DemoLoop loop;
    if (!startDemoOn(loop, nullDevice()))
    {
        state.SkipWithError("no null device");
        return;
    }
    VoxSceneNode& node = *loop.node;
    VoxelObject& grid = *node.raycaster.grid;
    stampVolume(&grid, 0, 0, 0, node.mapObject.sizeX, node.mapObject.sizeY, node.mapObject.sizeZ,
                node.mapObject.cells, node.mapObject.sizeX, node.mapObject.sizeY,
                node.mapObject.sizeZ, false);
    node.raycaster.setupRays(state.range(1) != 0);
    std::vector<u32> pixels(size_t(kTextureSide) * kTextureSide);
    const bool rayCost = state.range(0) != 0;
    for (auto _ : state)
    {
        if (rayCost)
            traceRayCost(node.raycaster, pixels.data());
        else
            node.raycaster.traceToTexture(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    stopDemo(loop);
}
BENCHMARK(BM_Trace)
    ->ArgNames({"raycost", "diagonal"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
