/*
 * Converts a VXO file to VOX bytes in memory and writes them out only after loading and encoding
 * have succeeded; each failure is reported and returns 1.
 */
#include "VxoTool.h"

#include <cstdio>

#include "formats/VoxOfVolume.h"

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
    std::vector<u8> bytes;
    size_t voxels = 0;
    if (!encodeVoxOfVolume(v, bytes, voxels, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", in, error.c_str());
        return 1;
    }
    if (!writeBytesAtomically(out, bytes, {in}, error))
    {
        reportUnwritten(out, error);
        return 1;
    }
    // The volume has y up and the printed size has z up, so sizeZ comes before sizeY.
    std::printf("%s: %d x %d x %d (x, y, z up), %zu voxels\n", out, v.sizeX, v.sizeZ, v.sizeY,
                voxels);
    return 0;
}
