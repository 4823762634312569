// Bringing outside voxels in: a MagicaVoxel scene of 256 by 256 by 256
// cells with about two million voxels in a few hundred placed models
// (parse, flatten, renumber the colours), and a 1024 by 1024 heightmap
// image made into a terrain 128 cells high (decode the PNG, build the
// cells). Writing the output file is left out: it is the disk's time.
// Both inputs are made here from fixed seeds. From the build folder:
//   bin/tessara_bench --benchmark_filter='VoxScene|Heightmap' --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ModelMaking.h"
#include "formats/HeightmapImage.h"
#include "formats/VoxFile.h"
#include "ModelMaking.h"

using namespace irr;

namespace {

void BM_ImportVoxScene(benchmark::State& state)
{
    const std::vector<u8> bytes = makeVoxScene();
    size_t voxels = 0;
    for (auto _ : state)
    {
        VoxFile file;
        VoxGrid grid;
        std::string error;
        if (!parseVox(bytes.data(), bytes.size(), file, error) || !flattenVox(file, grid, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        voxels = grid.voxels;
        PlainVolume volume = voxGridToVolume(file, grid);
        benchmark::DoNotOptimize(volume.cells.data());
    }
    state.counters["voxels"] = double(voxels);
}
BENCHMARK(BM_ImportVoxScene)->Unit(benchmark::kMillisecond);

// A rolling landscape in a 1024 by 1024 RGBA PNG, written by the engine.
std::vector<u8> makeHeightmapPng(IrrlichtDevice* device)
{
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(1024, 1024));
    for (u32 y = 0; y < 1024; ++y)
        for (u32 x = 0; x < 1024; ++x)
        {
            const double h = 0.5 + 0.25 * std::sin(x * 0.013) * std::cos(y * 0.011) +
                             0.2 * std::sin((x + 2 * y) * 0.031);
            const u32 g = u32(std::lround(std::fmin(std::fmax(h, 0.0), 1.0) * 255));
            image->setPixel(x, y, video::SColor(255, g, g, g));
        }
    static char buffer[8 << 20];
    io::IWriteFile* file = device->getFileSystem()->createMemoryWriteFile(buffer, sizeof buffer, "hm.png");
    driver->writeImageToFile(image, file);
    const long written = file->getPos();
    file->drop();
    image->drop();
    return std::vector<u8>(buffer, buffer + written);
}

void BM_HeightmapTerrain(benchmark::State& state)
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    const std::vector<u8> png = makeHeightmapPng(device);
    for (auto _ : state)
    {
        RgbImage image;
        PlainVolume terrain;
        std::string error;
        if (!decodeImage(device->getVideoDriver(), device->getFileSystem(), png.data(), png.size(),
                         "hm.png", image, error) ||
            !buildHeightmapTerrain(image, nullptr, 128, terrain, error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(terrain.cells.data());
    }
    device->drop();
}
BENCHMARK(BM_HeightmapTerrain)->Unit(benchmark::kMillisecond);

} // namespace
