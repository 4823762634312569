#include "VxoTool.h"

#include <cstdio>
#include <string>

using namespace irr;

namespace {

// The greedy mesher packs a run's width into 5 bits and works on a table
// of 1024 cells per slice; a model is meshed whole, so it must fit.
const s32 kMaxRun = 31;
const s32 kMaxSliceCells = 1024;
const int kMaxMeshedValue = 31;

std::string meshingProblems(const LoadedVxo& v, const size_t counts[256])
{
    std::string problems;
    auto add = [&problems](const std::string& text) {
        problems += problems.empty() ? text : "; " + text;
    };
    const char* axisNames[3] = {"x", "y", "z"};
    const s32 sizes[3] = {v.sizeX, v.sizeY, v.sizeZ};
    for (int a = 0; a < 3; ++a)
        if (sizes[a] > kMaxRun)
            add(std::string(axisNames[a]) + " size " + std::to_string(sizes[a]) + " > 31");
    struct Slice { const char* name; s64 cells; };
    const Slice slices[3] = {{"top slice (x by z)", s64(v.sizeX) * v.sizeZ},
                             {"front slice (x by y)", s64(v.sizeX) * v.sizeY},
                             {"side slice (z by y)", s64(v.sizeZ) * v.sizeY}};
    for (const Slice& s : slices)
        if (s.cells > kMaxSliceCells)
            add(std::string(s.name) + " " + std::to_string(s.cells) + " cells > 1024");
    for (int value = kMaxMeshedValue + 1; value < 256; ++value)
        if (counts[value] > 0)
        {
            add("values above 31 (first " + std::to_string(value) + ")");
            break;
        }
    return problems;
}

} // namespace

int runInfo(const char* path)
{
    LoadedVxo v;
    std::string error;
    if (!loadVxo(path, v, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", path, error.c_str());
        return 1;
    }

    std::printf("file: %s\n", path);
    std::printf("size: %d x %d x %d (x, y, z), %zu cells\n", v.sizeX, v.sizeY, v.sizeZ, v.cells.size());
    std::printf("palette: %d entries\n", v.paletteSize);
    if (v.paletteSize > 0)
        std::printf("  value  stored r   g   b   a   lightened ARGB\n");
    for (s32 i = 0; i < v.paletteSize; ++i)
    {
        const u8* e = v.paletteRGBA.data() + size_t(i) * 4;
        std::printf("  %5d  %10d %3d %3d %3d   0x%08X\n", i + 1, e[0], e[1], e[2], e[3],
                    v.palette[size_t(i)].color);
    }

    size_t counts[256] = {};
    for (u8 c : v.cells)
        ++counts[c];
    std::printf("cells per value:\n");
    for (int value = 0; value < 256; ++value)
        if (counts[value] > 0)
            std::printf("  %5d  %zu%s%s\n", value, counts[value], value == 0 ? " (empty)" : "",
                        value > v.paletteSize ? " (no palette entry)" : "");

    const std::string problems = meshingProblems(v, counts);
    if (problems.empty())
        std::printf("meshing limits: kept (every axis <= 31 cells, every slice <= 1024 cells, "
                    "values 1 to 31)\n");
    else
        std::printf("meshing limits: exceeded when meshed whole: %s\n", problems.c_str());
    return 0;
}
