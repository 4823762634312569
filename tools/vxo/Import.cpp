/*
 * Turns a .vox scene into a VXO file: the bytes are read, parsed, flattened into one grid,
 * converted to a volume and written, and the first step that fails ends the run with status 1.
 */
#include "VxoTool.h"

#include <cstdio>

#include "formats/VoxFile.h"

using namespace irr;

int runImport(const char* in, const char* out)
{
    std::vector<u8> bytes;
    std::string error;
    VoxFile file;
    VoxGrid grid;
    if (!checkOutput(out, {in}))
        return 1;
    // The chain stops at the first failure, so parsing never sees bytes that were not fully read.
    if (!readWholeFile(in, bytes, error) || !parseVox(bytes.data(), bytes.size(), file, error) ||
        !flattenVox(file, grid, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", in, error.c_str());
        return 1;
    }
    const size_t voxels = grid.voxels;
    const PlainVolume volume = voxGridToVolume(file, grid);
    if (!writeVxoAtomically(out, volume, {in}, error))
    {
        reportUnwritten(out, error);
        return 1;
    }
    std::printf("%s: %d x %d x %d (x, y, z), %zu voxels, %zu colours\n", out, volume.sizeX,
                volume.sizeY, volume.sizeZ, voxels, volume.palette.size());
    return 0;
}
