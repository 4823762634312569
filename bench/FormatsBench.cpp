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

#include "formats/HeightmapImage.h"
#include "formats/VoxFile.h"

using namespace irr;

namespace {

void putU32(std::vector<u8>& out, u32 v)
{
    for (int s = 0; s < 32; s += 8)
        out.push_back(u8(v >> s));
}

void putText(std::vector<u8>& out, const std::string& s)
{
    putU32(out, u32(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

void putChunk(std::vector<u8>& out, const char* id, const std::vector<u8>& content)
{
    out.insert(out.end(), id, id + 4);
    putU32(out, u32(content.size()));
    putU32(out, 0);
    out.insert(out.end(), content.begin(), content.end());
}

// 300 models of 24 to 40 cells a side, each a rough ball of about 7000
// voxels, placed by turned transforms under one group over a 256-cell cube.
std::vector<u8> makeScene()
{
    std::mt19937 random(15);
    const int models = 300;
    std::vector<u8> children;
    for (int m = 0; m < models; ++m)
    {
        const int side = 24 + int(random() % 17);
        std::vector<u8> size, voxels;
        putU32(size, u32(side));
        putU32(size, u32(side));
        putU32(size, u32(side));
        const double r = side * 0.5;
        std::vector<u8> cells;
        u32 count = 0;
        for (int z = 0; z < side; ++z)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    const double dx = x + 0.5 - r, dy = y + 0.5 - r, dz = z + 0.5 - r;
                    if (dx * dx + dy * dy + dz * dz < r * r * 0.95 && random() % 20 < 9)
                    {
                        cells.insert(cells.end(), {u8(x), u8(y), u8(z), u8(1 + random() % 200)});
                        ++count;
                    }
                }
        putU32(voxels, count);
        voxels.insert(voxels.end(), cells.begin(), cells.end());
        putChunk(children, "SIZE", size);
        putChunk(children, "XYZI", voxels);
    }
    // Node 0 transform -> node 1 group -> per model a transform and a shape.
    std::vector<u8> node;
    auto transform = [&](s32 id, s32 child, int rotation, int tx, int ty, int tz) {
        node.clear();
        putU32(node, u32(id));
        putU32(node, 0);
        putU32(node, u32(child));
        putU32(node, u32(-1));
        putU32(node, 0);
        putU32(node, 1);
        putU32(node, 2);
        putText(node, "_r");
        putText(node, std::to_string(rotation));
        putText(node, "_t");
        putText(node, std::to_string(tx) + " " + std::to_string(ty) + " " + std::to_string(tz));
        putChunk(children, "nTRN", node);
    };
    transform(0, 1, 4, 0, 0, 0);
    node.clear();
    putU32(node, 1);
    putU32(node, 0);
    putU32(node, u32(models));
    for (int m = 0; m < models; ++m)
        putU32(node, u32(2 + 2 * m));
    putChunk(children, "nGRP", node);
    const int rotations[4] = {4, 17, 40, 98};  // identity and three turns
    for (int m = 0; m < models; ++m)
    {
        transform(2 + 2 * m, 3 + 2 * m, rotations[m % 4], int(random() % 216) - 108,
                  int(random() % 216) - 108, int(random() % 216) - 108);
        node.clear();
        putU32(node, u32(3 + 2 * m));
        putU32(node, 0);
        putU32(node, 1);
        putU32(node, u32(m));
        putU32(node, 0);
        putChunk(children, "nSHP", node);
    }
    std::vector<u8> file = {'V', 'O', 'X', ' '};
    putU32(file, 150);
    file.insert(file.end(), {'M', 'A', 'I', 'N'});
    putU32(file, 0);
    putU32(file, u32(children.size()));
    file.insert(file.end(), children.begin(), children.end());
    return file;
}

void BM_ImportVoxScene(benchmark::State& state)
{
    const std::vector<u8> bytes = makeScene();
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
