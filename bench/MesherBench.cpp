// The face mesher on the two kinds of input the demo gives it: every chunk
// of a terrain, meshed as the terrain's leaves are (16 by 32 by 16 cells,
// top, front, left and right faces, height shading, neighbours looked up in
// the whole terrain), and one whole model, centred, with its five faces.
//
// Two random volumes stand for imported scenes, the worst case for merging:
// a dense 30 by 30 by 30 model and a 128 by 128 by 128 volume.
//
// The counter time_per_cell is the time per cell of meshed region: 5n reads
// as 5 ns per cell. Both volumes are made here from fixed seeds, so every
// run meshes the same cells. RandomModelFloor writes as many bytes as
// RandomModel's mesh holds, and nothing else. From the build folder:
//   bin/tessara_bench --benchmark_filter='TerrainChunks|WholeModel|RandomModel' --benchmark_repetitions=5
//
// BusyPeer and DensePeer mesh BusyModel's and RandomModel/30's volumes with
// the bitwise reference mesher (BitwisePeer.h), alone and (...Vertices) with
// its quads turned into engine vertices. To compare them in one run, in
// turns, add --benchmark_enable_random_interleaving=true to
//   bin/tessara_bench --benchmark_filter='^(BusyModel|BusyPeer|BusyPeerVertices)/|^DensePeer|^RandomModel/30$'
//     --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>
#include <sys/resource.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "BitwisePeer.h"
#include "voxel/CubeMesh.h"

using namespace irr;

namespace {

struct Volume
{
    s32 sizeX, sizeY, sizeZ;
    std::vector<u8> cells;
    std::vector<video::SColor> palette;

    u8& at(s32 x, s32 y, s32 z) { return cells[size_t(x) + size_t(sizeX) * (z + size_t(sizeZ) * y)]; }
    core::vector3di size() const { return core::vector3di(sizeX, sizeY, sizeZ); }
};

// Smooth noise on a grid of the given spacing: random heights at the grid
// points, blended with a smoothstep in between.
std::vector<double> valueNoise(std::mt19937& random, int size, int spacing)
{
    const int points = size / spacing + 2;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> grid(size_t(points) * points);
    for (double& g : grid)
        g = unit(random);
    std::vector<double> out(size_t(size) * size);
    for (int z = 0; z < size; ++z)
        for (int x = 0; x < size; ++x)
        {
            const int gx = x / spacing, gz = z / spacing;
            auto smooth = [](double t) { return t * t * (3 - 2 * t); };
            const double tx = smooth(double(x % spacing) / spacing);
            const double tz = smooth(double(z % spacing) / spacing);
            auto g = [&](int i, int j) { return grid[size_t(gx + i) + size_t(points) * (gz + j)]; };
            const double near = g(0, 0) + (g(1, 0) - g(0, 0)) * tx;
            const double far = g(0, 1) + (g(1, 1) - g(0, 1)) * tx;
            out[size_t(x) + size_t(size) * z] = near + (far - near) * tz;
        }
    return out;
}

// A 256 by 64 by 256 landscape of rolling hills from 4 to 60 cells high:
// grass, rock or snow on top by height, two layers of earth beneath, stone
// below that. Eight colours, as a merged terrain palette has.
Volume hillyTerrain()
{
    Volume v{256, 64, 256, std::vector<u8>(size_t(256) * 64 * 256, 0), {}};
    for (u32 c : {0xFF88CC66u, 0xFF66AA55u, 0xFF999988u, 0xFFEEEEFFu, 0xFF886644u, 0xFF775533u,
                  0xFF777777u, 0xFFDDCC88u})
        v.palette.push_back(video::SColor(c));
    std::mt19937 random(20240611);
    const std::vector<double> broad = valueNoise(random, 256, 64);
    const std::vector<double> hills = valueNoise(random, 256, 16);
    const std::vector<double> bumps = valueNoise(random, 256, 4);
    for (s32 z = 0; z < 256; ++z)
        for (s32 x = 0; x < 256; ++x)
        {
            const size_t i = size_t(x) + 256 * size_t(z);
            const s32 height = std::clamp(s32(4 + 40 * broad[i] + 14 * hills[i] + 2 * bumps[i]), 1, 60);
            const u8 top = height < 12 ? 8 : height < 30 ? 1 + (x + z) % 2 : height < 45 ? 3 : 4;
            for (s32 y = 0; y < height; ++y)
                v.at(x, y, z) = y == height - 1 ? top : y >= height - 3 ? 5 + (y % 2) : 7;
        }
    return v;
}

// A 30 by 30 by 30 model: a ball with a band of a second colour, a hollow
// inside and a few random bites out of its surface.
Volume model()
{
    Volume v{30, 30, 30, std::vector<u8>(size_t(30) * 30 * 30, 0), {}};
    for (u32 c : {0xFFCC3333u, 0xFF3333CCu, 0xFFEEEE44u})
        v.palette.push_back(video::SColor(c));
    std::mt19937 random(7);
    std::bernoulli_distribution bite(0.15);
    for (s32 y = 0; y < 30; ++y)
        for (s32 z = 0; z < 30; ++z)
            for (s32 x = 0; x < 30; ++x)
            {
                const double d = std::sqrt((x - 14.5) * (x - 14.5) + (y - 14.5) * (y - 14.5) +
                                           (z - 14.5) * (z - 14.5));
                if (d > 14.5 || d < 8 || (d > 13 && bite(random)))
                    continue;
                v.at(x, y, z) = y > 12 && y < 17 ? 2 : (x / 5 + z / 5) % 7 == 0 ? 3 : 1;
            }
    return v;
}

// Time per cell of the volume, each iteration meshing every cell once.
benchmark::Counter perCell(const Volume& volume)
{
    return benchmark::Counter(double(volume.cells.size()),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Lit: the same with corner occlusion and the sun (the colours as given);
// shared: with the corners the quads share made one vertex, as the terrain
// is meshed lit.
void meshTerrainChunks(benchmark::State& state, bool lit, bool shared = false)
{
    static const Volume terrain = hillyTerrain();
    const core::vector3di chunk(16, 32, 16);
    std::vector<std::unique_ptr<CubeMeshBuffer>> meshes;
    for (s32 i = 0; i < (256 / 16) * (64 / 32) * (256 / 16); ++i)
        meshes.push_back(std::make_unique<CubeMeshBuffer>());
    CubeMeshBuilder builder;
    builder.heightShading = true;
    builder.lit = lit;
    builder.shareVertices = shared;
    u64 quads = 0, vertices = 0;
    for (auto _ : state)
    {
        quads = vertices = 0;
        size_t m = 0;
        for (s32 y = 0; y < 64; y += chunk.Y)
            for (s32 z = 0; z < 256; z += chunk.Z)
                for (s32 x = 0; x < 256; x += chunk.X)
                {
                    CubeMeshBuffer& mesh = *meshes[m++];
                    mesh.clear();
                    const core::vector3df origin{f32(x), f32(y), f32(z)};
                    builder.addVolume(origin, origin, chunk, terrain.size(), terrain.cells.data(),
                                      terrain.palette.data(), mesh,
                                      FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT,
                                      s32(terrain.palette.size()));
                    quads += mesh.primitiveCount / 2;
                    vertices += mesh.vertexCount;
                }
        benchmark::ClobberMemory();
    }
    state.counters["time_per_cell"] = perCell(terrain);
    state.counters["quads"] = double(quads);
    state.counters["vertices"] = double(vertices);
}

void TerrainChunks(benchmark::State& state) { meshTerrainChunks(state, false); }
BENCHMARK(TerrainChunks)->Unit(benchmark::kMillisecond);
void TerrainChunksLit(benchmark::State& state) { meshTerrainChunks(state, true); }
BENCHMARK(TerrainChunksLit)->Unit(benchmark::kMillisecond);
void TerrainChunksLitShared(benchmark::State& state) { meshTerrainChunks(state, true, true); }
BENCHMARK(TerrainChunksLitShared)->Unit(benchmark::kMillisecond);

void WholeModel(benchmark::State& state)
{
    static const Volume object = model();
    CubeMeshBuffer mesh;
    CubeMeshBuilder builder;
    builder.centred = true;
    for (auto _ : state)
    {
        mesh.clear();
        builder.addVolume(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), object.size(),
                          object.size(), object.cells.data(), object.palette.data(), mesh,
                          FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT,
                          s32(object.palette.size()));
        benchmark::ClobberMemory();
    }
    state.counters["time_per_cell"] = perCell(object);
    state.counters["quads"] = double(mesh.vertexCount / 4);
}
BENCHMARK(WholeModel)->Unit(benchmark::kMicrosecond);

// A size by size by size volume, each cell solid with the given share and
// then of one of eight values, every value with its colour.
Volume randomModel(s32 size, double solidShare, u32 seed)
{
    Volume v{size, size, size, std::vector<u8>(size_t(size) * size * size, 0), {}};
    for (u32 c = 0; c < 8; ++c)
        v.palette.push_back(video::SColor(0xFF000000u | (0x1F3F5Fu * (c + 1))));
    std::mt19937 random(seed);
    std::bernoulli_distribution solid(solidShare);
    std::uniform_int_distribution<int> value(1, 8);
    for (u8& cell : v.cells)
        cell = solid(random) ? u8(value(random)) : 0;
    return v;
}

// The random volume of the given edge as RandomModel meshes it: dense (nine
// in ten cells solid) up to 30 cells, sparse (three in twenty) beyond.
Volume randomModelOfSize(s32 size)
{
    return randomModel(size, size <= 30 ? 0.9 : 0.15, u32(size));
}

// The busy volume of the given edge: three cells in ten solid, the kind
// imported scenes are.
Volume busyModelOfSize(s32 size)
{
    return randomModel(size, 0.3, u32(size));
}

// The whole volume with its five faces, centred, into a cleared mesh.
void meshWholeModel(CubeMeshBuilder& builder, const Volume& object, CubeMeshBuffer& mesh)
{
    mesh.clear();
    builder.addVolume(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), object.size(), object.size(),
                      object.cells.data(), object.palette.data(), mesh,
                      FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT,
                      s32(object.palette.size()));
}

// Bytes a mesh's vertices and indices take.
size_t meshBytes(const CubeMeshBuffer& mesh)
{
    return size_t(mesh.vertexCount) * sizeof(video::S3DVertex) + size_t(mesh.primitiveCount) * 3 * sizeof(u32);
}

// Page faults of this process so far (the kernel's minor faults: fresh
// memory touched for the first time).
long minorFaults()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The page faults per iteration of the timed loop, from the faults before
// it began.
benchmark::Counter faultsPerIteration(long before)
{
    return benchmark::Counter(double(minorFaults() - before), benchmark::Counter::kAvgIterations);
}

// Times meshing the whole of object into mesh again and again; counts the
// time per cell, the quads and the page faults. Lit: with corner occlusion
// and the sun.
// Streamed: as the mesher decides (large meshes with streaming stores);
// otherwise every quad through the caches.
void timeModelMeshing(benchmark::State& state, const Volume& object, bool lit, CubeMeshBuffer& mesh,
                      bool streamed = true)
{
    CubeMeshBuilder builder;
    builder.centred = true;
    builder.lit = lit;
    if (!streamed)
        builder.scratch.streamedMeshBytes = std::numeric_limits<size_t>::max();
    // Once before timing, so the mesh's buffers have grown to their size, as
    // they have when a model is meshed again.
    meshWholeModel(builder, object, mesh);
    const long faultsBefore = minorFaults();
    for (auto _ : state)
    {
        meshWholeModel(builder, object, mesh);
        benchmark::ClobberMemory();
    }
    state.counters["faults"] = faultsPerIteration(faultsBefore);
    state.counters["time_per_cell"] = perCell(object);
    state.counters["quads"] = double(mesh.vertexCount / 4);
}

// Argument: the edge of the volume.
void meshRandomModel(benchmark::State& state, bool lit)
{
    const Volume object = randomModelOfSize(s32(state.range(0)));
    CubeMeshBuffer mesh;
    timeModelMeshing(state, object, lit, mesh);
    state.counters["bytes_written"] = double(meshBytes(mesh));
}

// Argument: the edge of the busy volume; its cost per cell should hardly
// grow with it.
void meshBusyModel(benchmark::State& state, bool lit, bool streamed = true)
{
    const Volume object = busyModelOfSize(s32(state.range(0)));
    CubeMeshBuffer mesh;
    timeModelMeshing(state, object, lit, mesh, streamed);
}

void BusyModel(benchmark::State& state) { meshBusyModel(state, false); }
BENCHMARK(BusyModel)->RangeMultiplier(2)->Range(16, 256)->Unit(benchmark::kMicrosecond);
void BusyModelLit(benchmark::State& state) { meshBusyModel(state, true); }
BENCHMARK(BusyModelLit)->RangeMultiplier(2)->Range(16, 256)->Unit(benchmark::kMicrosecond);
// BusyModel with streaming stores turned off: what they gain, in one run.
void BusyModelCached(benchmark::State& state) { meshBusyModel(state, false, false); }
BENCHMARK(BusyModelCached)->RangeMultiplier(2)->Range(16, 256)->Unit(benchmark::kMicrosecond);

// BusyModel into a mesh of fresh buffers every time, as a model is meshed
// the first time it is drawn: the buffers grow as the quads come, and the
// memory they grow into is new to the process (see the faults counter).
void BusyModelFresh(benchmark::State& state)
{
    const Volume object = busyModelOfSize(s32(state.range(0)));
    CubeMeshBuilder builder;
    builder.centred = true;
    u32 quads = 0;
    const long faultsBefore = minorFaults();
    for (auto _ : state)
    {
        CubeMeshBuffer mesh;
        meshWholeModel(builder, object, mesh);
        quads = mesh.vertexCount / 4;
        benchmark::ClobberMemory();
    }
    state.counters["faults"] = faultsPerIteration(faultsBefore);
    state.counters["time_per_cell"] = perCell(object);
    state.counters["quads"] = double(quads);
}
BENCHMARK(BusyModelFresh)->RangeMultiplier(2)->Range(16, 256)->Unit(benchmark::kMicrosecond);

// The floor BusyModel's output sets: the same bytes per quad (four engine
// vertices and six 32-bit indices, 168 bytes), as many quads as its mesh
// of the same volume holds, written into that mesh's own grown buffers as
// fast as this machine writes them, and nothing else. Three ways:
//   memset: the C library's fill of each buffer (for large sizes it picks
//     streaming stores itself);
//   Stores: 16-byte stores quad by quad, the vertices' 144 bytes then the
//     indices' 24, as the mesher lays them down;
//   Streaming: the same order with streaming stores, each buffer its own
//     contiguous stream of whole cache lines.
// time_per_cell is over the volume's cells, as BusyModel's: BusyModel's
// figure over this one is how much of its time the output alone takes.
enum class FloorWrite { Memset, Stores, Streaming };

void writeQuadBytes(video::S3DVertex* vertices, u32* indices, u32 quads, u32 fill, FloorWrite how)
{
    if (how == FloorWrite::Memset)
    {
        std::memset(static_cast<void*>(vertices), int(fill & 0x7F), size_t(quads) * 4 * sizeof(video::S3DVertex));
        std::memset(indices, int(fill & 0x7F), size_t(quads) * 6 * sizeof(u32));
        return;
    }
#if defined(__SSE2__)
    const __m128i value = _mm_set1_epi32(int(fill));
    __m128i* v = reinterpret_cast<__m128i*>(vertices);
    u32* index = indices;
    for (u32 q = 0; q < quads; ++q, v += 9, index += 6)
    {
        const __m128i bump = _mm_add_epi32(value, _mm_set1_epi32(int(q)));  // not a constant fill
        if (how == FloorWrite::Streaming)
        {
            for (int i = 0; i < 9; ++i)
                _mm_stream_si128(v + i, bump);
            long long* pairs = reinterpret_cast<long long*>(index);
            for (int i = 0; i < 3; ++i)
                _mm_stream_si64(pairs + i, _mm_cvtsi128_si64(bump));
        }
        else
        {
            for (int i = 0; i < 9; ++i)
                _mm_storeu_si128(v + i, bump);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(index), bump);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(index + 4), bump);
        }
    }
    _mm_sfence();
#else
    std::memset(static_cast<void*>(vertices), int(fill & 0x7F), size_t(quads) * 4 * sizeof(video::S3DVertex));
    std::memset(indices, int(fill & 0x7F), size_t(quads) * 6 * sizeof(u32));
#endif
}

void timeOutputFloor(benchmark::State& state, FloorWrite how)
{
    const Volume object = busyModelOfSize(s32(state.range(0)));
    CubeMeshBuffer mesh;
    CubeMeshBuilder builder;
    builder.centred = true;
    meshWholeModel(builder, object, mesh);
    const u32 quads = mesh.vertexCount / 4;
    video::S3DVertex* vertices = mesh.vertexBuffer->pointer();
    u32* indices = static_cast<u32*>(mesh.indexBuffer->pointer());
    if (how == FloorWrite::Streaming &&
        (reinterpret_cast<std::uintptr_t>(vertices) % 16 != 0 || reinterpret_cast<std::uintptr_t>(indices) % 8 != 0))
    {
        state.SkipWithError("the mesh's buffers are not aligned for streaming stores");
        return;
    }
    u32 fill = 0;
    const long faultsBefore = minorFaults();
    for (auto _ : state)
    {
        writeQuadBytes(vertices, indices, quads, ++fill, how);
        benchmark::ClobberMemory();
    }
    state.counters["faults"] = faultsPerIteration(faultsBefore);
    state.counters["time_per_cell"] = perCell(object);
    state.counters["quads"] = double(quads);
    state.counters["bytes_per_second"] = benchmark::Counter(double(quads) * 168, benchmark::Counter::kIsIterationInvariantRate);
}

void BusyFloorMemset(benchmark::State& state) { timeOutputFloor(state, FloorWrite::Memset); }
BENCHMARK(BusyFloorMemset)->RangeMultiplier(2)->Range(16, 256)->Unit(benchmark::kMicrosecond);
void BusyFloorStores(benchmark::State& state) { timeOutputFloor(state, FloorWrite::Stores); }
BENCHMARK(BusyFloorStores)->RangeMultiplier(2)->Range(16, 256)->Unit(benchmark::kMicrosecond);
void BusyFloorStreaming(benchmark::State& state) { timeOutputFloor(state, FloorWrite::Streaming); }
BENCHMARK(BusyFloorStreaming)->RangeMultiplier(2)->Range(16, 256)->Unit(benchmark::kMicrosecond);

// The same busy volumes through the bitwise peer (BitwisePeer.h): its
// meshing alone, and with its quads turned into engine vertices and
// indices as the face mesher writes them. The two merge differently (the
// peer grows a face over any covered span of the rows after it, the face
// mesher stacks only runs of the same extent), so their quad counts differ
// a little; the faces they cover must be the same, which every run checks
// before timing by the area each direction's quads cover.
// The face mesher's quads of one direction: vertices from to end.
double oursFaceArea(CubeMeshBuffer& mesh, u32 from, u32 end)
{
    const video::S3DVertex* v = mesh.vertexBuffer->pointer();
    double area = 0;
    for (u32 q = from; q < end; q += 4)
        area += double(v[q].Pos.getDistanceFrom(v[q + 1].Pos)) * v[q].Pos.getDistanceFrom(v[q + 2].Pos);
    return area;
}

// Whether both cover the same area in each of the five directions.
bool sameFaceAreas(const BitwisePeer& peer, CubeMeshBuilder& builder, CubeMeshBuffer& ours)
{
    double peerArea[5] = {0, 0, 0, 0, 0};
    for (const std::uint64_t packed : peer.quads())
    {
        const BitwisePeer::Quad q = BitwisePeer::unpack(packed);
        peerArea[q.face] += double(q.width) * q.height;
    }
    // faceStart: top, front, back, underside, left, right.
    const int oursOf[5] = {0, 1, 2, 4, 5};
    for (int f = 0; f < 5; ++f)
    {
        const int i = oursOf[f];
        const u32 end = i + 1 < 6 ? builder.faceStart[i + 1] : ours.vertexCount;
        if (peerArea[f] != oursFaceArea(ours, builder.faceStart[i], end))
            return false;
    }
    return true;
}

void timePeer(benchmark::State& state, const Volume& object, bool convert)
{
    BitwisePeer peer;
    std::vector<video::S3DVertex> vertices;
    std::vector<u32> indices;
    peer.mesh(object.cells.data(), object.sizeX, object.sizeY, object.sizeZ);
    peer.toVertices(object.palette.data(), s32(object.palette.size()), vertices, indices);
    CubeMeshBuffer ours;
    CubeMeshBuilder builder;
    builder.centred = true;
    meshWholeModel(builder, object, ours);
    if (!sameFaceAreas(peer, builder, ours))
    {
        state.SkipWithError("the peer and the face mesher cover different faces");
        return;
    }
    for (auto _ : state)
    {
        peer.mesh(object.cells.data(), object.sizeX, object.sizeY, object.sizeZ);
        if (convert)
            peer.toVertices(object.palette.data(), s32(object.palette.size()), vertices, indices);
        benchmark::DoNotOptimize(peer.quads().data());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.counters["time_per_cell"] = perCell(object);
    state.counters["quads"] = double(peer.quads().size());
    state.counters["ours_quads"] = double(ours.vertexCount / 4);
}

// Argument: the edge of the busy volume, as BusyModel.
void BusyPeer(benchmark::State& state)
{
    timePeer(state, busyModelOfSize(s32(state.range(0))), false);
}
BENCHMARK(BusyPeer)->RangeMultiplier(2)->Range(16, 256)->Unit(benchmark::kMicrosecond);
void BusyPeerVertices(benchmark::State& state)
{
    timePeer(state, busyModelOfSize(s32(state.range(0))), true);
}
BENCHMARK(BusyPeerVertices)->RangeMultiplier(2)->Range(16, 256)->Unit(benchmark::kMicrosecond);

// The dense random model of RandomModel/30 through the peer.
void DensePeer(benchmark::State& state) { timePeer(state, randomModelOfSize(30), false); }
BENCHMARK(DensePeer)->Unit(benchmark::kMicrosecond);
void DensePeerVertices(benchmark::State& state) { timePeer(state, randomModelOfSize(30), true); }
BENCHMARK(DensePeerVertices)->Unit(benchmark::kMicrosecond);

void RandomModel(benchmark::State& state) { meshRandomModel(state, false); }
BENCHMARK(RandomModel)->Arg(30)->Arg(128)->Unit(benchmark::kMicrosecond);
void RandomModelLit(benchmark::State& state) { meshRandomModel(state, true); }
BENCHMARK(RandomModelLit)->Arg(30)->Arg(128)->Unit(benchmark::kMicrosecond);

// What writing RandomModel's output costs on its own: the mesh is made
// once, then every iteration overwrites all its vertices and indices with
// memset, in the same reused buffers. RandomModel's time over this one is
// how far the mesher is from the floor its output sets.
void RandomModelFloor(benchmark::State& state)
{
    const Volume object = randomModelOfSize(s32(state.range(0)));
    CubeMeshBuffer mesh;
    CubeMeshBuilder builder;
    builder.centred = true;
    meshWholeModel(builder, object, mesh);
    const size_t vertexBytes = size_t(mesh.vertexCount) * sizeof(video::S3DVertex);
    const size_t indexBytes = size_t(mesh.primitiveCount) * 3 * sizeof(u32);
    int fill = 0;
    for (auto _ : state)
    {
        fill = (fill + 1) & 0x7F;
        std::memset(static_cast<void*>(mesh.vertexBuffer->pointer()), fill, vertexBytes);
        std::memset(mesh.indexBuffer->pointer(), fill, indexBytes);
        benchmark::ClobberMemory();
    }
    state.counters["time_per_cell"] = perCell(object);
    state.counters["quads"] = double(mesh.vertexCount / 4);
    state.counters["bytes_written"] = double(vertexBytes + indexBytes);
}
BENCHMARK(RandomModelFloor)->Arg(30)->Arg(128)->Unit(benchmark::kMicrosecond);

} // namespace
