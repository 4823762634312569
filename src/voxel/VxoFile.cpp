#include "voxel/VxoFile.h"

#include <cstring>

using namespace irr;

namespace {

s32 readLittleEndian32(const u8* bytes)
{
    return s32(u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24));
}

} // namespace

VxoHeaderCheck readVxoHeader(const u8* bytes, size_t size, VxoHeader& header)
{
    if (size < 3 || bytes[0] != 'V' || bytes[1] != 'X' || bytes[2] != 'O')
        return {VxoHeaderFault::wrongMagic};
    if (size < kVxoHeaderBytes)
        return {VxoHeaderFault::shortHeader};
    header.sizeX = readLittleEndian32(bytes + 4);
    header.sizeZ = readLittleEndian32(bytes + 8);
    header.sizeY = readLittleEndian32(bytes + 12);
    header.paletteSize = readLittleEndian32(bytes + 16);
    if (header.sizeX < 0 || header.sizeY < 0 || header.sizeZ < 0)
        return {VxoHeaderFault::outOfRange};
    if (header.paletteSize < 0 || header.paletteSize > kVxoMaxPaletteSize)
        return {VxoHeaderFault::outOfRange};
    // The exact product: a zero size means no cells whatever the others
    // say, and two sizes of at most 2^31 multiply within 64 bits.
    if (header.sizeX == 0 || header.sizeY == 0 || header.sizeZ == 0)
        return {VxoHeaderFault::none};
    const s64 layer = s64(header.sizeX) * header.sizeZ;
    if (layer > kVxoMaxCells || layer * header.sizeY > kVxoMaxCells)
        return {VxoHeaderFault::outOfRange};
    return {VxoHeaderFault::none};
}

VxoHeaderCheck readVxoHeader(FILE* stream, VxoHeader& header)
{
    u8 bytes[kVxoHeaderBytes];
    const size_t got = std::fread(bytes, 1, kVxoHeaderBytes, stream);
    return readVxoHeader(bytes, got, header);
}

video::SColor vxoPaletteColor(u8 red, u8 green, u8 blue, u8 alpha)
{
    const video::SColor stored((u32(alpha) << 24) | (u32(red) << 16) | (u32(green) << 8) | blue);
    return stored.getInterpolated(video::SColor(0xFFFFFFFF), 0.5f);
}

void readVxoPalette(FILE* stream, video::SColor* palette, s32 count)
{
    u8* bytes = new u8[size_t(count) * 4];
    const size_t got = std::fread(bytes, 1, size_t(count) * 4, stream);
    std::memset(bytes + got, 0, size_t(count) * 4 - got);
    for (s32 i = 0; i < count; ++i)
    {
        const u8* entry = bytes + size_t(i) * 4;
        palette[i] = vxoPaletteColor(entry[0], entry[1], entry[2], entry[3]);
    }
    delete[] bytes;
}

void readVxoCells(FILE* stream, u8* cells, size_t count)
{
    if (count > 0)
        (void)std::fread(cells, 1, count, stream);
}
