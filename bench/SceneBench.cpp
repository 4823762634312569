// The scene's costs with the generated data, run from the program's folder:
// loading, the start-up before the first frame, a map change, the first
// render of the start window, and the meshing while the window scrolls.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <irrlicht.h>

#include "inspect/BenchmarkReport.h"
#include "scene/CameraOrbit.h"
#include "scene/VoxSceneNode.h"
#include "voxel/DataFile.h"
#include "voxel/PaletteMerge.h"

using namespace irr;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool dataPresent()
{
    FILE* file = std::fopen("data/hm1.vxo", "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// The first heightmap as the scene holds it just before its palette merge:
// read from its file and cropped to whole chunks by its tree.
struct TerrainAsRead
{
    std::vector<u8> cells;
    std::vector<video::SColor> palette;
};

TerrainAsRead readFirstHeightmap()
{
    VoxelMapObject terrain;
    if (FILE* stream = openDataFile("data/hm1.vxo"))
        terrain.loadVXO(stream);
    terrain.buildTree();
    const size_t cellCount = size_t(terrain.sizeX) * size_t(terrain.sizeY) * size_t(terrain.sizeZ);
    return TerrainAsRead{std::vector<u8>(terrain.cells, terrain.cells + cellCount),
                         std::vector<video::SColor>(terrain.palette,
                                                    terrain.palette + terrain.paletteSize)};
}

// Puts the cells and the palette of the file back into a terrain of the
// file's sizes, undoing its merge.
void restoreTerrain(VoxelObject& terrain, const TerrainAsRead& read)
{
    std::copy(read.cells.begin(), read.cells.end(), terrain.cells);
    delete[] terrain.palette;
    terrain.paletteSize = s32(read.palette.size());
    terrain.palette = new video::SColor[read.palette.size()];
    std::copy(read.palette.begin(), read.palette.end(), terrain.palette);
}

// A null-driver device with a camera, as the program has one.
struct BenchScene
{
    BenchScene()
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.LoggingLevel = ELL_NONE;
        device = createDeviceEx(params);
        smgr = device->getSceneManager();
        camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                          core::vector3df(0, 0, 100), -1, true);
    }
    ~BenchScene()
    {
        removeNode();
        device->drop();
    }

    void makeNode()
    {
        node = new VoxSceneNode(smgr->getRootSceneNode(), smgr);
        node->drop();
        node->updateCamera(camera);
    }
    // What the M key does: the next heightmap, its palette merged into the
    // ray caster's grid, the camera placed and the first render.
    void pressM()
    {
        node->loadScene();
        node->updateCamera(camera);
        node->render();
    }
    void removeNode()
    {
        if (node)
            node->remove();
        node = nullptr;
    }

    IrrlichtDevice* device;
    scene::ISceneManager* smgr;
    scene::ICameraSceneNode* camera;
    VoxSceneNode* node = nullptr;
};

#define REQUIRE_DATA(state)                                                   \
    if (!dataPresent())                                                       \
    {                                                                         \
        state.SkipWithError("data/hm1.vxo missing: run from the build's bin/"); \
        return;                                                               \
    }

// Every load of the scene: eight models, the next heightmap, its tree and
// its palette merge.
void BM_LoadScene(benchmark::State& state)
{
    REQUIRE_DATA(state);
    BenchScene scene;
    scene.makeNode();
    for (auto _ : state)
        scene.node->loadScene();
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// The scene's share of start-up: the node with its first load, the first
// camera placement and the first render (models and start window meshed).
void BM_StartUp(benchmark::State& state)
{
    REQUIRE_DATA(state);
    BenchScene scene;
    for (auto _ : state)
    {
        scene.makeNode();
        scene.node->render();
        state.PauseTiming();
        scene.removeNode();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// The start-up's one palette merge: the first heightmap, just loaded, into
// the fresh grid's one-colour palette.
void BM_StartUpMerge(benchmark::State& state)
{
    REQUIRE_DATA(state);
    BenchScene scene;
    scene.makeNode();
    const TerrainAsRead firstMap = readFirstHeightmap();
    VoxelObject& grid = *scene.node->raycaster.grid;
    for (auto _ : state)
    {
        state.PauseTiming();
        restoreTerrain(scene.node->mapObject, firstMap);
        grid.allocateVolume(grid.sizeX, grid.sizeY, grid.sizeZ, 1);  // as the ray caster makes it
        state.ResumeTiming();
        mergePalettes(&grid, &scene.node->mapObject);
    }
}
BENCHMARK(BM_StartUpMerge)->Unit(benchmark::kMillisecond);

// An M press: the next load and the palette merge of the key handler, then
// the render that meshes the visible window and the reloaded models.
void BM_MapChange(benchmark::State& state)
{
    REQUIRE_DATA(state);
    BenchScene scene;
    scene.makeNode();
    scene.node->render();
    for (auto _ : state)
        scene.pressM();
}
BENCHMARK(BM_MapChange)->Unit(benchmark::kMillisecond);

// An M press that comes back to the first heightmap (the large one where
// a folder has one): its load after the last map, the palette merge of the
// key handler and the first render. The cycle through the other maps that
// leads there is not timed.
void BM_MapChangeToFirst(benchmark::State& state)
{
    REQUIRE_DATA(state);
    BenchScene scene;
    scene.makeNode();
    scene.node->render();
    for (auto _ : state)
    {
        state.PauseTiming();
        while (scene.node->mapIndex != 1)
            scene.pressM();
        state.ResumeTiming();
        scene.pressM();
    }
}
BENCHMARK(BM_MapChangeToFirst)->Unit(benchmark::kMillisecond);

// The palette merge alone on the first heightmap after the other three
// were merged, as an M press back to it does it: the cells are renumbered
// every time, as the grid's table never holds the terrain's colours in the
// file's places.
void BM_MergeFirstMap(benchmark::State& state)
{
    REQUIRE_DATA(state);
    BenchScene scene;
    scene.makeNode();
    for (int map = 0; map < 4; ++map)
        scene.node->loadScene();
    // Now holding the first heightmap again, merged; each round undoes the
    // merge and times it anew.
    const TerrainAsRead firstMap = readFirstHeightmap();
    for (auto _ : state)
    {
        state.PauseTiming();
        restoreTerrain(scene.node->mapObject, firstMap);
        state.ResumeTiming();
        mergePalettes(scene.node->raycaster.grid, &scene.node->mapObject);
    }
}
BENCHMARK(BM_MergeFirstMap)->Unit(benchmark::kMillisecond);

// The first render of the start window on a fresh tree: every visible chunk
// meshed (the models keep their meshes).
void BM_FirstRender(benchmark::State& state)
{
    REQUIRE_DATA(state);
    BenchScene scene;
    scene.makeNode();
    scene.node->render();
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.node->mapObject.buildTree();
        state.ResumeTiming();
        scene.node->render();
    }
    // How many chunks one such render meshes, for the cost per chunk.
    s32 meshed = 0;
    std::vector<VoxelMapObjectNode*> pending = {scene.node->mapObject.root};
    while (!pending.empty())
    {
        VoxelMapObjectNode* n = pending.back();
        pending.pop_back();
        meshed += n->primitiveCount > 0 ? 1 : 0;
        for (VoxelMapObjectNode* child : n->children)
            pending.push_back(child);
    }
    state.counters["chunks_meshed"] = double(meshed);
}
BENCHMARK(BM_FirstRender)->Unit(benchmark::kMillisecond);

// One step of the window in z: the camera placement drops the front-cut
// chunks, the render remeshes them and the row coming into view.
void BM_StepZ(benchmark::State& state)
{
    REQUIRE_DATA(state);
    BenchScene scene;
    scene.makeNode();
    scene.node->render();
    f32 z = 0;
    for (auto _ : state)
    {
        z = z >= 100 ? 0 : z + 1;
        scene.node->scrollPosition.Z = z;
        scene.node->updateCamera(scene.camera);
        scene.node->render();
    }
}
BENCHMARK(BM_StepZ)->Unit(benchmark::kMicrosecond);

// A scroll across the terrain one cell per frame along the axis (0 = x,
// 1 = z) from a meshed start window, on each of the four heightmaps in
// turn; reports the mean and the worst single frame, and how many frames
// took more than 2 ms.
void BM_Scroll(benchmark::State& state)
{
    REQUIRE_DATA(state);
    const bool alongZ = state.range(0) == 1;
    BenchScene scene;
    scene.makeNode();
    double worst = 0, total = 0;
    long frames = 0, slowFrames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.node->loadScene();
        scene.node->scrollPosition.set(0, 0, 0);
        scene.node->updateCamera(scene.camera);
        scene.node->render();
        const s32 side = alongZ ? scene.node->mapObject.sizeZ : scene.node->mapObject.sizeX;
        state.ResumeTiming();
        for (s32 step = 1; step <= side - 128; ++step)
        {
            const Clock::time_point start = Clock::now();
            (alongZ ? scene.node->scrollPosition.Z : scene.node->scrollPosition.X) = f32(step);
            scene.node->updateCamera(scene.camera);
            scene.node->render();
            const double ms = millisecondsSince(start);
            worst = std::max(worst, ms);
            slowFrames += ms > 2.0 ? 1 : 0;
            total += ms;
            ++frames;
        }
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = frames ? total / double(frames) : 0.0;
    state.counters["frames"] = double(frames);
    state.counters["frames_over_2ms"] = double(slowFrames);
}
BENCHMARK(BM_Scroll)->Arg(0)->Arg(1)->ArgName("alongZ")->Unit(benchmark::kMillisecond)->Iterations(8);

// The polygon frame of the benchmark tour on one heightmap (range 0, 1 to
// 4): the window sweeps the map in x and then in z, one cell a frame,
// with the camera at rest (range 1 = 0) or turned by 90 degrees (1). Each
// frame places the camera, lays the orbit over it and renders the scene
// through the null driver: the chunks coming into view are meshed with
// the faces the camera sees. Reports the mean and worst frame and the
// triangles drawn a frame.
void BM_PolygonFrame(benchmark::State& state)
{
    REQUIRE_DATA(state);
    const s32 map = s32(state.range(0));
    const bool turned = state.range(1) == 1;
    const int frames = 240;
    BenchScene scene;
    scene.makeNode();
    while (scene.node->mapIndex != map)
        scene.node->loadScene();
    scene.node->loadScene();  // reads hm<map>
    CameraOrbit orbit;
    if (turned)
        orbit.turn(90.0f, 0.0f);
    VoxelMapObject& terrain = scene.node->mapObject;
    video::IVideoDriver* driver = scene.smgr->getVideoDriver();
    const auto frame = [&](int x, int z) {
        scene.node->scrollPosition.set(f32(x), 0, f32(z));
        orbit.takeBack(scene.camera);
        scene.node->updateCamera(scene.camera);
        orbit.layOver(scene.camera, scene.node->scrollPosition);
        terrain.viewerMoved = !orbit.atRest();
        terrain.viewer = scene.camera->getPosition();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        scene.node->render();
        driver->endScene();
        return driver->getPrimitiveCountDrawn(0);
    };
    const int rangeX = std::max(0, int(terrain.sizeX) - 128);
    const int rangeZ = std::max(0, int(terrain.sizeZ) - 128);
    double worst = 0, total = 0, triangles = 0;
    long counted = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        terrain.buildTree();
        frame(0, 0);
        state.ResumeTiming();
        for (int i = 0; i < frames; ++i)
        {
            int x = 0, z = 0;
            tourScroll(i, frames, rangeX, rangeZ, x, z);
            const Clock::time_point start = Clock::now();
            triangles += double(frame(x, z));
            const double ms = millisecondsSince(start);
            worst = std::max(worst, ms);
            total += ms;
            ++counted;
        }
    }
    state.counters["mean_frame_ms"] = counted ? total / double(counted) : 0.0;
    state.counters["worst_frame_ms"] = worst;
    state.counters["triangles"] = counted ? triangles / double(counted) : 0.0;
}
BENCHMARK(BM_PolygonFrame)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"map", "turned"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
