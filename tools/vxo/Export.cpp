#include "VxoTool.h"

#include <cstdio>

#include "formats/VoxFile.h"

using namespace irr;

int runExport(const char* in, const char* out)
{
    if (!checkOutput(out, {in}))
        return 1;
    PlainVolume v;
    std::string error;
    if (!loadVxo(in, v, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", in, error.c_str());
        return 1;
    }
    auto refuse = [in](const std::string& why) {
        std::fprintf(stderr, "vxo: %s: %s\n", in, why.c_str());
        return 1;
    };
    if (v.sizeX > kVoxMaxModelSide || v.sizeY > kVoxMaxModelSide || v.sizeZ > kVoxMaxModelSide)
        return refuse("the volume is " + std::to_string(v.sizeX) + " x " + std::to_string(v.sizeY) +
                      " x " + std::to_string(v.sizeZ) + ", a .vox model holds at most 256 a side");
    const int paletteSize = int(v.palette.size());
    if (v.cells.empty())
        return refuse("the volume has a size of 0");

    // The demo's (x, y up, z) is the file's (x, z up, y).
    std::vector<u8> voxels;
    for (int y = 0; y < v.sizeY; ++y)
        for (int z = 0; z < v.sizeZ; ++z)
            for (int x = 0; x < v.sizeX; ++x)
            {
                const u8 value = v.at(x, y, z);
                if (value == 0)
                    continue;
                if (value > paletteSize)
                    return refuse("value " + std::to_string(value) + " has no palette entry");
                voxels.insert(voxels.end(), {u8(x), u8(z), u8(y), value});
            }
    u32 palette[256] = {};
    for (int i = 0; i < paletteSize && i < 255; ++i)
    {
        const video::SColor c = v.palette[size_t(i)];
        palette[i + 1] = c.getRed() | (c.getGreen() << 8) | (c.getBlue() << 16) | (c.getAlpha() << 24);
    }
    if (!writeBytesAtomically(out, encodeVox(v.sizeX, v.sizeZ, v.sizeY, voxels, palette), {in}, error))
    {
        reportUnwritten(out, error);
        return 1;
    }
    std::printf("%s: %d x %d x %d (x, y, z up), %zu voxels\n", out, v.sizeX, v.sizeZ, v.sizeY,
                voxels.size() / 4);
    return 0;
}
