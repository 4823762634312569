#include "VxoWriter.h"

#include <cstdio>

using namespace irr;

namespace {

void appendLittleEndian32(std::vector<u8>& out, s32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(u8(u32(value) >> shift));
}

} // namespace

std::vector<u8> encodeVxo(const PlainVolume& volume)
{
    std::vector<u8> out = {'V', 'X', 'O', 0};
    appendLittleEndian32(out, volume.sizeX);
    appendLittleEndian32(out, volume.sizeZ);
    appendLittleEndian32(out, volume.sizeY);
    appendLittleEndian32(out, s32(volume.palette.size()));
    const std::vector<u8> palette = rgbaOf(volume.palette);
    out.insert(out.end(), palette.begin(), palette.end());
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
    return std::fclose(file) == 0 && written;
}
