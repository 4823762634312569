// Big terrains: the first M press to one (its read, merge and first
// render) and an M press back to one already shown, carved in between, on
// maps of 2048 by 64 by 2048 and 1024 by 128 by 1024 cells made here (a
// rolling ground of four colours, written to a folder of this process's
// own). Arg 1 keeps the terrains shown, arg 0 reads every file as before.
// The counter minorFaults is the page faults (getrusage's ru_minflt) of
// the timed part, per iteration: the first touch of every page of the
// cells read or copied.
//
// Run from the program's folder (bin/), which holds the models and the
// small heightmap the press goes through first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>
#include <memory>
#include <string>
#include <linux/perf_event.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <fcntl.h>
#include <unistd.h>
#include <irrlicht.h>

#include "VxoWriter.h"
#include "scene/VoxSceneNode.h"
#include "threads/WorkerPool.h"

using namespace irr;

namespace {

long minorFaults()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A counter of the instructions the calling thread runs in user space;
// -1 where the system has none to give.
int openInstructionCounter()
{
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    return int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
}

double millionsCounted(int counter)
{
    long long count = 0;
    if (counter < 0 || read(counter, &count, sizeof count) != ssize_t(sizeof count))
        return 0.0;
    return double(count) * 1e-6;
}

// Counts the chunk builds on the thread that draws: a mesh made ahead is
// reported when its chunk gets it, already marked as made ahead.
struct BuildsOnTheSpot : ChunkMeshWatch
{
    void chunkMeshingBegins() override {}
    void chunkMeshed(const VoxelMapObjectNode& chunk) override
    {
        count += chunk.meshedAhead ? 0 : 1;
        ahead += chunk.meshedAhead ? 1 : 0;
    }
    long count = 0;
    long ahead = 0;  // meshes made ahead that their chunks got
};

// A rolling ground: each column solid up to a height from a few sines, in
// bands of four colours by height.
PlainVolume rollingGround(s32 sizeX, s32 sizeY, s32 sizeZ)
{
    PlainVolume volume;
    volume.sizeX = sizeX;
    volume.sizeY = sizeY;
    volume.sizeZ = sizeZ;
    volume.palette = paletteOfRGBA({60, 120, 40, 255, 110, 90, 50, 255, 150, 150, 140, 255, 240, 240, 250, 255});
    volume.cells.assign(size_t(sizeX) * size_t(sizeY) * size_t(sizeZ), 0);
    for (s32 z = 0; z < sizeZ; ++z)
        for (s32 x = 0; x < sizeX; ++x)
        {
            const double wave = std::sin(x * 0.031) * std::cos(z * 0.027) + 0.5 * std::sin((x + 2 * z) * 0.011);
            const s32 height = std::max(1, std::min(sizeY, s32(sizeY * (0.45 + 0.3 * wave))));
            for (s32 y = 0; y < height; ++y)
                volume.cells[size_t(x) + size_t(sizeX) * (size_t(z) + size_t(sizeZ) * size_t(y))] =
                    u8(1 + 4 * y / sizeY);
        }
    return volume;
}

// The big map's file, in a folder gone at the end.
class BigMapFile
{
public:
    BigMapFile(s32 sizeX, s32 sizeY, s32 sizeZ)
    {
        char folder[] = "/tmp/tessara-bigmap-bench-XXXXXX";
        if (!mkdtemp(folder))
            return;
        folder_ = folder;
        const std::string path = folder_ + "/big.vxo";
        if (writeVxoFile(path.c_str(), rollingGround(sizeX, sizeY, sizeZ)))
            path_ = path;
        // On the disk before any timing: its writing-back would slow the reads.
        const int written = open(path.c_str(), O_RDONLY);
        if (written >= 0)
        {
            fsync(written);
            close(written);
        }
    }
    ~BigMapFile()
    {
        std::remove((folder_ + "/big.vxo").c_str());
        rmdir(folder_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string folder_, path_;
};

// The big map file of the benchmark's sizes, made once for all of them.
const BigMapFile& bigMap(s32 sizeX, s32 sizeY)
{
    static std::unique_ptr<BigMapFile> made;
    static s32 madeX = 0;
    if (!made || madeX != sizeX)
    {
        made.reset();
        made.reset(new BigMapFile(sizeX, sizeY, sizeX));
        madeX = sizeX;
    }
    return *made;
}

struct BigScene
{
    explicit BigScene(const std::string& bigPath)
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.LoggingLevel = ELL_NONE;
        device = createDeviceEx(params);
        smgr = device->getSceneManager();
        camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1,
                                          true);
        files = sceneFilesIn("data");
        files.maps = {"data/hm2.vxo", bigPath};
    }
    ~BigScene()
    {
        if (node)
            node->remove();
        device->drop();
    }
        // The scene on the small map, keeping terrains or not.
    void start(bool keep)
    {
        node = new VoxSceneNode(smgr->getRootSceneNode(), smgr, files);
        node->drop();
        node->keepTerrains = keep;
        node->pool = &pool;
        node->mapObject.meshAhead = true;
        node->updateCamera(camera);
        node->render();
    }
    void pressM()
    {
        node->loadScene();
        node->updateCamera(camera);
        node->render();
    }
    // What particles do to the terrain: a hole under the window.
    void carve()
    {
        VoxelMapObject& terrain = node->mapObject;
        for (s32 y = 0; y < terrain.sizeY; ++y)
            for (s32 z = 20; z < 40; ++z)
                for (s32 x = 20; x < 40; ++x)
                    terrain.cells[size_t(x) + size_t(terrain.sizeX) * (size_t(z) + size_t(terrain.sizeZ) * y)] = 0;
        terrain.root->invalidateBox(core::aabbox3df(20, 0, 20, 40, f32(terrain.sizeY), 40));
    }

    IrrlichtDevice* device;
    scene::ISceneManager* smgr;
    scene::ICameraSceneNode* camera;
    SceneFiles files;
    VoxSceneNode* node = nullptr;
    // As the program starts its own: a thread on each core the process may
    // use (taskset picks them).
    WorkerPool pool{usableCoreCount()};
};

bool haveData(benchmark::State& state, const std::string& bigPath)
{
    if (bigPath.empty())
        state.SkipWithError("could not write the big map");
    else if (access("data/hm2.vxo", R_OK) != 0)
        state.SkipWithError("data/hm2.vxo missing: run from the build's bin/");
    else
        return true;
    return false;
}

// The first M press to the big map (what the start does with it, and the
// keeping's copy). Args: map width (and depth), map height, keep (1) or
// read every file (0).
void BM_BigMapFirstVisit(benchmark::State& state)
{
    const std::string& path = bigMap(s32(state.range(0)), s32(state.range(1))).path();
    if (!haveData(state, path))
        return;
    // The process's first block of this size comes slower (and with more
    // faults) than later ones, whichever benchmark runs first: one visit
    // before the timing puts every argument on the same footing.
    {
        BigScene warming(path);
        warming.start(state.range(2) != 0);
        warming.pressM();
    }
    long faults = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<BigScene> scene(new BigScene(path));
        scene->start(state.range(2) != 0);
        const long before = minorFaults();
        state.ResumeTiming();
        scene->pressM();
        state.PauseTiming();
        faults += minorFaults() - before;
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["minorFaults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BigMapFirstVisit)
    ->Args({2048, 64, 1})
    ->Args({2048, 64, 0})
    ->Args({1024, 128, 1})
    ->Args({1024, 128, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// An M press back to the big map after it was carved and left: the load
// (or the kept terrain), the merge, the camera and the first render. The
// press that leaves it (to the small map, not timed) is reported as
// away_ms: a kept map's cells are read again from its file there.
void BM_BigMapMBack(benchmark::State& state)
{
    const std::string& path = bigMap(s32(state.range(0)), s32(state.range(1))).path();
    if (!haveData(state, path))
        return;
    BigScene scene(path);
    scene.start(state.range(2) != 0);
    scene.pressM();
    long faults = 0;
    double away = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.carve();
        const auto leaving = std::chrono::steady_clock::now();
        scene.pressM();  // to the small map (the first one to the big map was not timed)
        away += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - leaving).count();
        const long before = minorFaults();
        state.ResumeTiming();
        scene.pressM();  // back to the big one
        faults += minorFaults() - before;
    }
    state.counters["minorFaults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
    state.counters["away_ms"] = benchmark::Counter(away, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BigMapMBack)
    ->Args({2048, 64, 1})
    ->Args({2048, 64, 0})
    ->Args({1024, 128, 1})
    ->Args({1024, 128, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// Scroll steps over the big map: the window sweeps it in x, then in z,
// one cell a frame, each step a camera placement and a render through the
// null driver. Args: map width (and depth), map height, chunks meshed
// ahead (1) or each when it comes into view (0). A step's time includes
// the wait for the meshing ahead of the step before: the null driver
// leaves the frame no other work to overlap it with. The same figures of
// the calling thread's processor time (its own work, whatever else runs
// on the machine) come as *_cpu_ms, and where the system counts them, the
// instructions the calling thread ran in user space as *_minstr (millions),
// which no other load on the machine changes. *_chunks counts the chunks
// meshed on the calling thread in a step (edits of a chunk's side faces
// included), a measure of its work that the machine's load leaves alone. Reports the worst
// step, the 99th percentile, the mean, the steps over 1 ms and the page
// faults of the sweep per step.
void BM_BigMapScroll(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string& path = bigMap(s32(state.range(0)), s32(state.range(1))).path();
    if (!haveData(state, path))
        return;
    BigScene scene(path);
    scene.start(true);
    scene.pressM();
    VoxelMapObject& terrain = scene.node->mapObject;
    terrain.meshAhead = state.range(2) != 0;
    BuildsOnTheSpot builds;
    terrain.meshWatch = &builds;
    std::vector<double> steps, stepsCpu, stepsInstructions, stepsChunks;
    steps.reserve(size_t(terrain.sizeX + terrain.sizeZ) * 2);
    stepsCpu.reserve(steps.capacity());
    stepsInstructions.reserve(steps.capacity());
    const int counter = openInstructionCounter();
    long faults = 0;
    const auto threadCpuMs = [] {
        timespec now;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
    };
    const auto step = [&](s32 x, s32 z) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = threadCpuMs();
        const double instructionsStart = millionsCounted(counter);
        const long buildsStart = builds.count;
        scene.node->scrollPosition.set(f32(x), 0, f32(z));
        scene.node->updateCamera(scene.camera);
        scene.node->render();
        stepsInstructions.push_back(millionsCounted(counter) - instructionsStart);
        stepsChunks.push_back(double(builds.count - buildsStart));
        stepsCpu.push_back(threadCpuMs() - cpuStart);
        steps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };
    for (auto _ : state)
    {
        state.PauseTiming();
        terrain.buildTree();
        scene.node->scrollPosition.set(0, 0, 0);
        scene.node->updateCamera(scene.camera);
        scene.node->render();
        const long before = minorFaults();
        state.ResumeTiming();
        const s32 lastX = terrain.sizeX - 128, lastZ = terrain.sizeZ - 128;
        for (s32 x = 1; x <= lastX; ++x)
            step(x, 0);
        for (s32 z = 1; z <= lastZ; ++z)
            step(lastX, z);
        faults += minorFaults() - before;
    }
    const auto report = [&state](std::vector<double> sorted, const std::string& suffix) {
        std::sort(sorted.begin(), sorted.end());
        double total = 0;
        for (double ms : sorted)
            total += ms;
        const size_t count = sorted.size();
        state.counters["worst_step" + suffix] = count ? sorted.back() : 0.0;
        state.counters["p99_step" + suffix] = count ? sorted[std::min(count - 1, count * 99 / 100)] : 0.0;
        state.counters["mean_step" + suffix] = count ? total / double(count) : 0.0;
        state.counters["over_1" + suffix] =
            double(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 1.0));
    };
    report(steps, "_ms");
    report(stepsCpu, "_cpu_ms");
    report(stepsChunks, "_chunks");
    terrain.meshWatch = nullptr;
    if (counter >= 0)
    {
        report(stepsInstructions, "_minstr");
        close(counter);
    }
    const size_t count = steps.size();
    state.counters["steps"] = double(count);
    state.counters["chunks_meshed_ahead"] = double(builds.ahead);
    state.counters["faults_per_step"] = count ? double(faults) / double(count) : 0.0;
}
BENCHMARK(BM_BigMapScroll)
    ->Args({2048, 64, 0})
    ->Args({2048, 64, 1})
    ->Args({1024, 128, 0})
    ->Args({1024, 128, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
