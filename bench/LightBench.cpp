// Polygon frames lit against flat, on each map of the benchmark tour: the
// loop's frame on the null driver while the window scrolls as the tour
// scrolls it, so chunks keep entering the view and being meshed.

#include <benchmark/benchmark.h>

#include "app/DemoLoop.h"
#include "scene/VoxSceneNode.h"
#include "voxel/DemoDimensions.h"

using namespace irr;

namespace {

IrrlichtDevice* nullDevice()
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    return createDeviceEx(params);
}

// Arguments: the map (1 to 4) and lit (0 or 1).
void BM_PolygonFrameLight(benchmark::State& state)
{
    DemoLoop loop;
    loop.state.polygonMode = true;
    loop.state.light = state.range(1) != 0 ? LightMode::Lit : LightMode::Flat;
    if (!startDemoOn(loop, nullDevice()))
    {
        state.SkipWithError("no null device");
        return;
    }
    VoxSceneNode& node = *loop.node;
    if (state.range(0) != 1)
    {
        node.mapIndex = s32(state.range(0));
        node.loadScene();
    }
    const s32 rangeX = std::max(0, node.mapObject.sizeX - s32(kWindowSide));
    // Back and forth along x, one cell a frame.
    s32 frame = 0;
    auto scrollNext = [&] {
        const s32 period = rangeX > 0 ? 2 * rangeX : 1;
        const s32 at = frame++ % period;
        node.scrollPosition.set(f32(at <= rangeX ? at : period - at), 0, 0);
    };
    for (int i = 0; i < 4; ++i)
    {
        scrollNext();
        runFrame(loop);
    }
    for (auto _ : state)
    {
        scrollNext();
        runFrame(loop);
    }
    stopDemo(loop);
}
BENCHMARK(BM_PolygonFrameLight)
    ->ArgNames({"map", "lit"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
