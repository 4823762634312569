/*
 * Encodes a volume as its head followed by its cells, in memory or to a file.
 */
#include "VxoWriter.h"

#include <cstdio>

#include "voxel/VxoHead.h"

using namespace irr;

std::vector<u8> encodeVxo(const PlainVolume& volume)
{
    std::vector<u8> out = encodeVxoHead(volume);
    out.insert(out.end(), volume.cells.begin(), volume.cells.end());
    return out;
}

bool writeVxoFile(const char* path, const PlainVolume& volume)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    const std::vector<u8> bytes = encodeVxo(volume);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that it runs even after a short write.
    return std::fclose(file) == 0 && written;
}
