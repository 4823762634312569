// vxo mesh on the two-million-voxel .vox scene of ModelMaking.h: the
// closed greedy mesh of the flattened volume, flat and lit, and each
// writer on the flat mesh. Reading the scene is left out (FormatsBench
// times it), and so is writing the file: it is the disk's time. From the
// build folder:
//   bin/tessara_bench --benchmark_filter='MeshVolume|EncodeMesh' --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ModelMaking.h"
#include "formats/MeshFiles.h"
#include "formats/VoxFile.h"
#include "voxel/VolumeMesh.h"

using namespace irr;

namespace {

// The flattened scene, made once for every benchmark here.
const PlainVolume& sceneVolume()
{
    static const PlainVolume volume = [] {
        const std::vector<u8> bytes = makeVoxScene();
        VoxFile file;
        VoxGrid grid;
        std::string error;
        if (!parseVox(bytes.data(), bytes.size(), file, error) || !flattenVox(file, grid, error))
            return PlainVolume();
        return voxGridToVolume(file, grid);
    }();
    return volume;
}

void BM_MeshVolume(benchmark::State& state)
{
    const PlainVolume& volume = sceneVolume();
    VolumeMeshSettings settings;
    settings.lit = state.range(0) != 0;
    size_t quads = 0;
    for (auto _ : state)
    {
        const MeshArrays mesh = meshVolume(volume, settings);
        quads = mesh.triangleCount() / 2;
        benchmark::DoNotOptimize(mesh.positions.data());
    }
    state.SetLabel(settings.lit ? "lit" : "flat");
    state.counters["quads"] = double(quads);
}
BENCHMARK(BM_MeshVolume)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EncodeMesh(benchmark::State& state)
{
    static const MeshArrays mesh = meshVolume(sceneVolume(), VolumeMeshSettings());
    using Encoder = bool (*)(const MeshArrays&, std::vector<u8>&, std::string&);
    const Encoder encoders[] = {encodeObj, encodePly, encodeGlb};
    const char* const names[] = {"obj", "ply", "glb"};
    const Encoder encode = encoders[state.range(0)];
    size_t fileBytes = 0;
    for (auto _ : state)
    {
        std::vector<u8> bytes;
        std::string error;
        if (!encode(mesh, bytes, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        fileBytes = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetLabel(names[state.range(0)]);
    state.counters["MB"] = double(fileBytes) / 1e6;
}
BENCHMARK(BM_EncodeMesh)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
