// The whole-scene renderer's trace and shade of one frame, on each of the
// four maps, at 800x600 and 1920x1080, with the camera where the demo puts
// it and turned round the window, on 1, 2, 4 and 8 threads. Run from the
// program's folder so that data/ is found.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "scene/CameraOrbit.h"
#include "scene/FineView.h"
#include "scene/VoxSceneNode.h"
#include "threads/WorkerPool.h"

using namespace irr;

namespace {

// One scene per map on a null-driver device, the particles run for a
// while so that some fly.
struct FineScenes
{
    FineScenes()
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.LoggingLevel = ELL_NONE;
        device = createDeviceEx(params);
        scene::ISceneManager* smgr = device->getSceneManager();
        for (s32 map = 0; map < 4; ++map)
        {
            nodes[map] = new VoxSceneNode(smgr->getRootSceneNode(), smgr, "data");
            nodes[map]->drop();
            for (s32 load = 0; load < map; ++load)
                nodes[map]->loadScene();
            loaded[map] = nodes[map]->mapObject.cells != nullptr;
            for (s32 step = 0; step < 60; ++step)
                for (ParticleEmitter* emitter : nodes[map]->particleSystem.emitters)
                    emitter->update(16);
        }
        camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                          core::vector3df(0, 0, 100), -1, false);
    }
    ~FineScenes() { device->drop(); }

    // The demo's camera for node's window, turned by yaw degrees round it.
    FineCamera cameraFor(VoxSceneNode& node, f32 aspect, f32 yaw)
    {
        camera->setAspectRatio(aspect);
        node.updateCamera(camera);
        if (yaw != 0.0f)
        {
            const core::vector3df pivot = orbitPivot(node.scrollPosition, node.cameraLift());
            camera->setPosition(orbitPosition(pivot, yaw, orbitRestPitch() - 15.0f,
                                              orbitRestDistance()));
            camera->setTarget(pivot);
        }
        return fineCameraOf(*camera);
    }

    IrrlichtDevice* device = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
    VoxSceneNode* nodes[4] = {};
    bool loaded[4] = {};
};

FineScenes& scenes()
{
    static FineScenes instance;
    return instance;
}

WorkerPool& poolOf(unsigned threads)
{
    static std::unique_ptr<WorkerPool> pools[9];
    if (!pools[threads])
        pools[threads].reset(new WorkerPool(threads));
    return *pools[threads];
}

// Arguments: map 1 to 4, picture width (800 or 1920), turned (0 or 1), threads.
void BM_FineTraceAndShade(benchmark::State& state)
{
    FineScenes& all = scenes();
    const s32 map = s32(state.range(0));
    const u32 wide = u32(state.range(1));
    const u32 high = wide == 1920 ? 1080 : 600;
    const bool turned = state.range(2) != 0;
    WorkerPool& pool = poolOf(unsigned(state.range(3)));
    if (!all.loaded[map - 1])
        return state.SkipWithError("data/ not found: run from the program's folder");
    VoxSceneNode& node = *all.nodes[map - 1];
    const FineCamera camera = all.cameraFor(node, f32(wide) / f32(high), turned ? 60.0f : 0.0f);
    std::vector<u32> pixels(size_t(wide) * high);
    FineRenderer& renderer = node.fineRenderer;
    renderer.resize(wide, high, 1);
    const FineScene& scene = node.prepareFineScene();
    // The process's processor time, all threads together: against the
    // time of one thread, what working side by side costs each of them.
    const std::clock_t processorBefore = std::clock();
    for (auto _ : state)
    {
        renderer.trace(scene, camera, pool);
        renderer.shade(pixels.data(), wide, pool);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    const double processorMs =
        1000.0 * double(std::clock() - processorBefore) / CLOCKS_PER_SEC / double(state.iterations());
    state.counters["all_threads_ms"] = processorMs;
    const auto perItem = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["Rays"] = double(renderer.rayCount);
    state.counters["Steps"] = double(renderer.stepCount);
    state.counters["time_per_ray"] = benchmark::Counter(double(renderer.rayCount), perItem);
    state.counters["time_per_step"] = benchmark::Counter(double(renderer.stepCount), perItem);
}
BENCHMARK(BM_FineTraceAndShade)
    ->ArgNames({"map", "width", "turned", "threads"})
    ->ArgsProduct({{1, 2, 3, 4}, {800, 1920}, {0, 1}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same frame flat, lit and with shadows (light 0, 1, 2), on the demo's
// camera at 800x600, one thread: what each look costs against the flat.
void BM_FineLightModes(benchmark::State& state)
{
    FineScenes& all = scenes();
    const s32 map = s32(state.range(0));
    const LightMode modes[3] = {LightMode::Flat, LightMode::Lit, LightMode::Shadows};
    const LightMode mode = modes[state.range(1)];
    if (!all.loaded[map - 1])
        return state.SkipWithError("data/ not found: run from the program's folder");
    VoxSceneNode& node = *all.nodes[map - 1];
    const u32 wide = 800, high = 600;
    const FineCamera camera = all.cameraFor(node, f32(wide) / f32(high), 0.0f);
    std::vector<u32> pixels(size_t(wide) * high);
    FineRenderer& renderer = node.fineRenderer;
    renderer.resize(wide, high, 1);
    node.setLightMode(mode);
    const FineScene& scene = node.prepareFineScene();
    WorkerPool& pool = poolOf(1);
    for (auto _ : state)
    {
        renderer.trace(scene, camera, pool);
        renderer.shade(pixels.data(), wide, pool);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    node.setLightMode(LightMode::Flat);
    state.SetLabel(lightModeName(mode));
}
BENCHMARK(BM_FineLightModes)
    ->ArgNames({"map", "light"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

namespace {

// Speed-up on 2, 4 and 8 threads against 1, in a form that repeats: every
// iteration is a round that runs the same frame on each thread count in
// turn, the order rotated from round to round, so that whatever the
// machine does meanwhile falls on every count alike. A count's figure in a
// round is the median of a few frames after one unmeasured; each speed-up
// is the median over the rounds of that round's own ratio. Run it with the
// process held to eight cores (taskset -c) and a few rounds
// (--benchmark_min_time is ignored: the rounds are the iterations).
const unsigned kScalingThreads[] = {1, 2, 4, 8};
const int kScalingCounts = 4;
const int kFramesPerTurn = 3;

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Arguments: map 1 to 4, turned (0 or 1); 800x600.
void BM_FineScaling(benchmark::State& state)
{
    FineScenes& all = scenes();
    const s32 map = s32(state.range(0));
    const bool turned = state.range(1) != 0;
    if (!all.loaded[map - 1])
        return state.SkipWithError("data/ not found: run from the program's folder");
    const u32 wide = 800, high = 600;
    VoxSceneNode& node = *all.nodes[map - 1];
    const FineCamera camera = all.cameraFor(node, f32(wide) / f32(high), turned ? 60.0f : 0.0f);
    std::vector<u32> pixels(size_t(wide) * high);
    FineRenderer& renderer = node.fineRenderer;
    renderer.resize(wide, high, 1);
    const FineScene& scene = node.prepareFineScene();
    const auto frameMs = [&](WorkerPool& pool) {
        const auto start = std::chrono::steady_clock::now();
        renderer.trace(scene, camera, pool);
        renderer.shade(pixels.data(), wide, pool);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };

    // Besides the wall time, the processor time of all the process's
    // threads per frame on each count against one thread: near 1 the
    // threads did the one thread's work between them and any loss of
    // speed-up was time spent waiting for a core; above 1 the work itself
    // grew (spinning, shared cache lines).
    std::vector<double> roundMs[kScalingCounts], ratios[kScalingCounts], work[kScalingCounts];
    int round = 0;
    for (auto _ : state)
    {
        double ms[kScalingCounts] = {}, processorMs[kScalingCounts] = {};
        for (int turn = 0; turn < kScalingCounts; ++turn)
        {
            const int k = (turn + round) % kScalingCounts;
            WorkerPool& pool = poolOf(kScalingThreads[k]);
            frameMs(pool);
            std::vector<double> frames;
            const std::clock_t processorBefore = std::clock();
            for (int f = 0; f < kFramesPerTurn; ++f)
                frames.push_back(frameMs(pool));
            processorMs[k] = 1000.0 * double(std::clock() - processorBefore) / CLOCKS_PER_SEC /
                             kFramesPerTurn;
            ms[k] = medianOf(frames);
        }
        for (int k = 0; k < kScalingCounts; ++k)
        {
            roundMs[k].push_back(ms[k]);
            ratios[k].push_back(ms[0] / ms[k]);
            work[k].push_back(processorMs[k] / processorMs[0]);
        }
        ++round;
    }
    for (int k = 0; k < kScalingCounts; ++k)
    {
        const std::string threads = std::to_string(kScalingThreads[k]);
        state.counters["ms_" + threads] = medianOf(roundMs[k]);
        if (k > 0)
        {
            state.counters["speedup_" + threads] = medianOf(ratios[k]);
            state.counters["work_" + threads] = medianOf(work[k]);
        }
    }
    state.counters["efficiency_8"] = medianOf(ratios[kScalingCounts - 1]) / 8.0;
}
BENCHMARK(BM_FineScaling)
    ->ArgNames({"map", "turned"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
