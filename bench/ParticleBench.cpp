// One frame of the scene's two emitters with full pools over a 256 by 64 by
// 256 terrain, explosions included, and the remeshing an explosion causes.
//
// Run from the program's folder (build/bin) so that data/hm1.vxo and
// data/cavity.vxo are found; without them a rolling synthetic ground and an
// 8 by 8 by 8 ball stand in. The benchmark's label says which was used.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <irrlicht.h>

#include "particles/ParticleAffectors.h"
#include "particles/ParticleSystem.h"
#include "particles/SceneEmitters.h"
#include "voxel/VolumeStamp.h"
#include "voxel/VoxelMapObject.h"

using namespace irr;

namespace {

const f32 kFrameMs = 16;

bool loadFile(VoxelObject& v, const char* name)
{
    FILE* file = fopen(name, "rb");
    return file && v.loadVXO(file);
}

void makeSyntheticGround(VoxelObject& terrain)
{
    terrain.allocateVolume(256, 64, 256, 4);
    for (s32 z = 0; z < 256; ++z)
        for (s32 x = 0; x < 256; ++x)
        {
            const s32 h = 24 + (s32)(8 * std::sin(x / 16.0) * std::cos(z / 20.0));
            for (s32 y = 0; y < h; ++y)
                terrain.cells[x + 256 * (z + 256 * y)] = (u8)(1 + y % 4);
        }
}

void makeBall(VoxelObject& shape)
{
    shape.allocateVolume(8, 8, 8, 1);
    for (s32 y = 0; y < 8; ++y)
        for (s32 z = 0; z < 8; ++z)
            for (s32 x = 0; x < 8; ++x)
            {
                const f32 dx = x - 3.5f, dy = y - 3.5f, dz = z - 3.5f;
                if (dx * dx + dy * dy + dz * dz <= 16)
                    shape.cells[x + 8 * (z + 8 * y)] = 1;
            }
}

// The scene's terrain, hole shape and emitters, as a scene load leaves them.
struct ParticleScene
{
    ParticleScene()
    {
        const bool terrainRead = loadFile(terrain, "data/hm1.vxo");
        if (!terrainRead)
            makeSyntheticGround(terrain);
        const bool shapeRead = loadFile(models[0], "data/cavity.vxo");
        if (!shapeRead)
            makeBall(models[0]);
        terrain.buildTree();
        setupSceneEmitters(system, gravity, explode, &terrain, models);
        label = std::string(terrainRead ? "hm1.vxo" : "synthetic ground") + ", " +
                (shapeRead ? "cavity.vxo" : "8x8x8 ball");
    }

    // One frame of the main loop's particle step, after refilling every free
    // slot when asked. Each frame draws from its own seed, so any frame can
    // be replayed alone from its starting state.
    void frame(s32 index, bool fill)
    {
        srand((unsigned)index + 1);
        if (fill)
            fillPools();
        srand((unsigned)rand());  // the update's draws start here in every frame
        updateAll();
    }

    void fillPools()
    {
        for (ParticleEmitter* e : system.emitters)
            for (s32 i = 0; i < 200; ++i)
                e->emit();
    }

    void updateAll()
    {
        for (ParticleEmitter* e : system.emitters)
            e->update(kFrameMs);
    }

    VoxelMapObject terrain;
    VoxelObject models[8];
    ParticleSystem system;
    ParticleGravityAffector gravity;
    CollissionExplodeParticleAffector explode;
    std::string label;
};

// Everything a frame changes, so that one frame can be run again and again.
// Only the cells the frame carves are put back: copying the whole terrain
// between runs would start every timed frame with cold caches.
struct Snapshot
{
    void take(ParticleScene& s)
    {
        cells.assign(s.terrain.cells,
                     s.terrain.cells + s.terrain.sizeX * s.terrain.sizeY * s.terrain.sizeZ);
        particles.clear();
        emitTimes.clear();
        for (ParticleEmitter* e : s.system.emitters)
        {
            emitTimes.push_back(e->emitTime);
            for (const particle& p : e->particles)
                particles.push_back(p);
        }
    }
    // After one run of the frame: which cells it carved. The frame is
    // deterministic, so every run carves the same ones.
    void learnCarvedCells(const ParticleScene& s)
    {
        carved.clear();
        for (size_t i = 0; i < cells.size(); ++i)
            if (s.terrain.cells[i] != cells[i])
                carved.push_back((u32)i);
    }
    void restore(ParticleScene& s) const
    {
        for (u32 i : carved)
            s.terrain.cells[i] = cells[i];
        size_t i = 0, k = 0;
        for (ParticleEmitter* e : s.system.emitters)
        {
            e->emitTime = emitTimes[k++];
            for (particle& p : e->particles)
                p = particles[i++];
        }
    }
    std::vector<u8> cells;
    std::vector<u32> carved;
    std::vector<particle> particles;
    std::vector<f32> emitTimes;
};

// Explosions of the last frame: only an explosion cuts a speed to a
// twentieth, and nothing else lowers it.
s32 countExplosions(const std::vector<f32>& speedsBefore, ParticleScene& s)
{
    s32 n = 0;
    size_t i = 0;
    for (ParticleEmitter* e : s.system.emitters)
        for (const particle& p : e->particles)
            n += p.speed < speedsBefore[i++] * 0.5f;
    return n;
}

std::vector<f32> speeds(ParticleScene& s)
{
    std::vector<f32> v;
    for (ParticleEmitter* e : s.system.emitters)
        for (const particle& p : e->particles)
            v.push_back(p.speed);
    return v;
}

s32 countLive(ParticleScene& s)
{
    s32 n = 0;
    for (ParticleEmitter* e : s.system.emitters)
        for (const particle& p : e->particles)
            n += p.life > 0;
    return n;
}

// Runs the scene with both pools refilled before every frame and returns
// the first frame after the warm-up whose update blows exactly the given
// number of holes (or, for a negative number, the frame with the most).
s32 findFrame(s32 explosions, s32 warmUp, s32 frames)
{
    ParticleScene s;
    s32 best = -1, most = -1;
    for (s32 f = 0; f < frames; ++f)
    {
        if (f < warmUp)
        {
            s.frame(f, true);
            continue;
        }
        srand((unsigned)f + 1);
        s.fillPools();
        srand((unsigned)rand());
        const std::vector<f32> before = speeds(s);
        s.updateAll();
        const s32 n = countExplosions(before, s);
        if (n == explosions)
            return f;
        if (n > most)
        {
            most = n;
            best = f;
        }
    }
    return explosions < 0 ? best : -1;
}

// One frame of both emitters, each with all 200 particles live, chosen by
// the number of explosions in it (argument; -1 = the busiest frame of a
// minute). Left alone the scene keeps about 100 particles live and blows
// up to 4 holes in a frame; refilled pools make bursts of landings.
void BM_SceneEmittersFrame(benchmark::State& state)
{
    const s32 warmUp = 375;  // 6 s: the first particles have landed
    const s32 target = findFrame((s32)state.range(0), warmUp, 3750);
    if (target < 0)
    {
        state.SkipWithError("no frame with that many explosions");
        return;
    }
    ParticleScene scene;
    for (s32 f = 0; f < target; ++f)
        scene.frame(f, true);
    srand((unsigned)target + 1);
    scene.fillPools();
    const unsigned seed = (unsigned)rand();  // where the frame's own draws start
    Snapshot start;
    start.take(scene);
    const s32 live = countLive(scene);
    const std::vector<f32> before = speeds(scene);
    srand(seed);
    scene.updateAll();
    const s32 explosions = countExplosions(before, scene);
    start.learnCarvedCells(scene);

    for (auto _ : state)
    {
        state.PauseTiming();
        start.restore(scene);
        srand(seed);
        state.ResumeTiming();
        scene.updateAll();
        benchmark::ClobberMemory();
    }
    state.counters["live"] = live;
    state.counters["explosions"] = explosions;
    state.counters["frame"] = target;
    state.counters["carved"] = (double)start.carved.size();
    state.SetLabel(scene.label);
}
BENCHMARK(BM_SceneEmittersFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(-1)
    ->Unit(benchmark::kMicrosecond);

// Both pools freshly filled: 400 particles in flight, nothing lands.
void BM_SceneEmittersFrameInFlight(benchmark::State& state)
{
    ParticleScene scene;
    srand(1);
    scene.fillPools();
    Snapshot start;
    start.take(scene);
    const s32 live = countLive(scene);
    for (auto _ : state)
    {
        state.PauseTiming();
        start.restore(scene);
        state.ResumeTiming();
        scene.updateAll();
        benchmark::ClobberMemory();
    }
    state.counters["live"] = live;
    state.SetLabel(scene.label);
}
BENCHMARK(BM_SceneEmittersFrameInFlight)->Unit(benchmark::kMicrosecond);

// A null-driver device for drawing the terrain's chunks.
struct NullDriver
{
    NullDriver()
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.LoggingLevel = ELL_NONE;
        device = createDeviceEx(params);
        driver = device->getVideoDriver();
    }
    ~NullDriver() { device->drop(); }
    IrrlichtDevice* device;
    video::IVideoDriver* driver;
};

// The box of a hole blown at the ground below the first emitter, carved
// once; the terrain window starting at (0, 0) shows it.
core::aabbox3df blowHoleBelowFirstEmitter(ParticleScene& s)
{
    const s32 x = 32, z = 80;
    s32 ground = s.terrain.sizeY - 1;
    while (ground > 0 && s.terrain.getVoxel(x, ground, z) == 0)
        --ground;
    const VoxelObject& m = s.models[0];
    const core::vector3df corner((f32)(x - m.sizeX / 2), (f32)(ground - m.sizeY / 2),
                                 (f32)(z - m.sizeZ / 2));
    stampVolume(&s.terrain, (s32)corner.X, (s32)corner.Y, (s32)corner.Z, m.sizeX, m.sizeY,
                m.sizeZ, m.cells, m.sizeX, m.sizeY, m.sizeZ, true);
    return core::aabbox3df(corner, corner + core::vector3df((f32)m.sizeX, (f32)m.sizeY,
                                                            (f32)m.sizeZ));
}

s32 countTouchedLeaves(VoxelMapObjectNode* node, const core::aabbox3df& box)
{
    if (node->children.empty())
        return box.intersectsWithBox(node->bounds) ? 1 : 0;
    s32 n = 0;
    for (VoxelMapObjectNode* child : node->children)
        n += countTouchedLeaves(child, box);
    return n;
}

const core::aabbox3df kView(0, 0, 0, 128, 64, 128);

// Invalidating an explosion's chunks and drawing the window: the touched
// chunks are meshed again, the others drawn as they are.
// Lit: the terrain meshed with corner occlusion and the sun.
void explosionRemesh(benchmark::State& state, bool lit)
{
    NullDriver null;
    ParticleScene scene;
    scene.terrain.builder.lit = lit;
    const core::aabbox3df box = blowHoleBelowFirstEmitter(scene);
    scene.terrain.root->drawVisible(null.driver, kView);
    for (auto _ : state)
    {
        scene.terrain.root->invalidateBox(box);
        scene.terrain.root->drawVisible(null.driver, kView);
    }
    state.counters["chunks"] = countTouchedLeaves(scene.terrain.root, box);
    state.SetLabel(scene.label);
}
void BM_ExplosionRemesh(benchmark::State& state) { explosionRemesh(state, false); }
BENCHMARK(BM_ExplosionRemesh)->Unit(benchmark::kMicrosecond);
void BM_ExplosionRemeshLit(benchmark::State& state) { explosionRemesh(state, true); }
BENCHMARK(BM_ExplosionRemeshLit)->Unit(benchmark::kMicrosecond);

// The same draw with nothing invalidated: what a frame costs anyway.
void BM_TerrainDrawUnchanged(benchmark::State& state)
{
    NullDriver null;
    ParticleScene scene;
    blowHoleBelowFirstEmitter(scene);
    scene.terrain.root->drawVisible(null.driver, kView);
    for (auto _ : state)
        scene.terrain.root->drawVisible(null.driver, kView);
    state.SetLabel(scene.label);
}
BENCHMARK(BM_TerrainDrawUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
