#include "VxoTool.h"

#include <cstdio>

#include "formats/VoxFile.h"

using namespace irr;

// The grid's file axes (x, y, z up) become the demo's (x, z, y up): with
// x fastest, then y, then z, the cells already lie in the demo's order
// (x fastest, then z, then y), so only the sizes trade places.
int runImport(const char* in, const char* out)
{
    std::vector<u8> bytes;
    std::string error;
    VoxFile file;
    VoxGrid grid;
    if (!readWholeFile(in, bytes, error) || !parseVox(bytes.data(), bytes.size(), file, error) ||
        !flattenVox(file, grid, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", in, error.c_str());
        return 1;
    }

    // The colour indices in use, numbered from 1 in index order.
    u8 valueOf[256] = {};
    for (u8 index : grid.cells)
        valueOf[index] = 1;
    std::vector<u8> palette;
    int colours = 0;
    for (int index = 1; index < 256; ++index)
        if (valueOf[index])
        {
            valueOf[index] = u8(++colours);
            const u32 c = file.palette[index];
            palette.insert(palette.end(), {u8(c), u8(c >> 8), u8(c >> 16), u8(c >> 24)});
        }
    valueOf[0] = 0;
    for (u8& cell : grid.cells)
        cell = valueOf[cell];

    if (!writeVxoAtomically(out, grid.sizeX, grid.sizeZ, grid.sizeY, palette, grid.cells))
    {
        std::fprintf(stderr, "vxo: %s: cannot write the file\n", out);
        return 1;
    }
    std::printf("%s: %d x %d x %d (x, y, z), %zu voxels, %d colours\n", out, grid.sizeX, grid.sizeZ,
                grid.sizeY, grid.voxels, colours);
    return 0;
}
