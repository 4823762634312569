// The whole-scene renderer's trace and shade of one frame, on each of the
// four maps, at 800x600 and 1920x1080, with the camera where the demo puts
// it and turned round the window, on 1, 2, 4 and 8 threads. Run from the
// program's folder so that data/ is found.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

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
// process held to eight cores (taskset -c): each thread is held to one of
// them (--benchmark_min_time is ignored: the rounds are the iterations).
const unsigned kScalingThreads[] = {1, 2, 4, 8};
const int kScalingCounts = 4;
const int kFramesPerTurn = 3;

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Holds each thread of pool to a core of its own: thread i (0 the caller)
// to the i-th core the process may use. Every thread takes one job and
// waits in it until all have theirs (or a second passed), so that no
// thread takes two. False when a thread could not be held. The threads
// stay held for the rest of the process. Elsewhere than on Linux nothing
// is held.
bool pinThreads(WorkerPool& pool)
{
#ifndef __linux__
    (void)pool;
    return true;
#else
    // The process's cores as they were before the first thread was held
    // (a thread's own mask is asked for, and the caller's shrinks to one).
    static const std::vector<int> cores = [] {
        std::vector<int> allowedCores;
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &allowed))
                    allowedCores.push_back(cpu);
        return allowedCores;
    }();
    const unsigned threads = pool.threadCount();
    if (cores.size() < threads)
        return false;
    std::atomic<unsigned> arrived{0}, pinned{0};
    pool.run(threads, [&](unsigned, unsigned threadIndex) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cores[threadIndex], &one);
        if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0)
            pinned.fetch_add(1);
        arrived.fetch_add(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (arrived.load() < threads && std::chrono::steady_clock::now() < until)
        {
        }
    });
    return pinned.load() == threads;
#endif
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
    // Each count's threads on cores of their own, the calling thread on the
    // first for every count: the one thread always runs on the same core.
    for (unsigned threads : kScalingThreads)
        if (!pinThreads(poolOf(threads)))
            return state.SkipWithError("the threads could not be held to cores of their own "
                                       "(run it on eight cores: taskset -c 0-7)");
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
