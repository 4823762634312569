/*
 * Checks and decodes VXO bytes, refusing a bad header but accepting a file cut short after it.
 * decodeVxo runs readVxoHeader first, and the bounds checked there keep the later size arithmetic
 * from overflowing. The result points into the caller's bytes, so that buffer must outlive it;
 * storedColour, copyCells and describeVxoShortfall work from its announced and held counts.
 */
#include "voxel/VxoFile.h"

#include <algorithm>

using namespace irr;

namespace {

s32 readLittleEndian32(const u8* bytes)
{
    // Each byte is widened to u32 first, since a top byte of 0x80 or more shifted as an int would
    // reach the sign bit. Hex bytes 10 01 00 00 give 272.
    return s32(u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24));
}

} // namespace

VxoHeaderCheck readVxoHeader(const u8* bytes, size_t size, VxoHeader& header)
{
    if (size < 3 || bytes[0] != 'V' || bytes[1] != 'X' || bytes[2] != 'O')
        return {VxoHeaderFault::wrongMagic};
    if (size < kVxoHeaderBytes)
        return {VxoHeaderFault::shortHeader};
    // Stored before the range tests, so that describeVxoFault can name the sizes of a refused
    // header.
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
    // The layer is tested first: once it is at most 2^28, the product with sizeY stays below 2^59
    // and fits s64. A 1024 by 1024 layer passes with sizeY 256 and is refused with 257.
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

size_t vxoFileBytes(const VxoHeader& header)
{
    return kVxoHeaderBytes + size_t(header.paletteSize) * 4 +
           size_t(header.sizeX) * size_t(header.sizeY) * size_t(header.sizeZ);
}

std::string describeVxoFault(VxoHeaderFault fault, const VxoHeader& header, size_t size)
{
    switch (fault)
    {
    case VxoHeaderFault::none:
        return std::string();
    case VxoHeaderFault::wrongMagic:
        return "not a VXO file (it does not begin with \"VXO\")";
    case VxoHeaderFault::shortHeader:
        return "not a VXO file (the header has " + std::to_string(size) + " of 20 bytes)";
    case VxoHeaderFault::outOfRange:
        break;
    }
    return "header out of range (x " + std::to_string(header.sizeX) + ", z " +
           std::to_string(header.sizeZ) + ", y " + std::to_string(header.sizeY) + ", palette " +
           std::to_string(header.paletteSize) + ")";
}

video::SColor vxoPaletteColor(u8 red, u8 green, u8 blue, u8 alpha)
{
    const video::SColor stored((u32(alpha) << 24) | (u32(red) << 16) | (u32(green) << 8) | blue);
    return vxoShownColor(stored);
}

video::SColor vxoShownColor(video::SColor stored)
{
    // Alpha moves toward 255 along with the colours; a channel of 55 becomes 155.
    return stored.getInterpolated(video::SColor(0xFFFFFFFF), 0.5f);
}

VxoDecoded decodeVxo(const u8* bytes, size_t size)
{
    VxoDecoded decoded;
    decoded.check = readVxoHeader(bytes, size, decoded.header);
    if (!decoded.check)
        return decoded;
    // The header check bounds both counts, so neither product overflows.
    const VxoHeader& header = decoded.header;
    size_t at = kVxoHeaderBytes;
    decoded.palette = bytes + at;
    decoded.paletteBytes = size_t(header.paletteSize) * 4;
    // An accepted header means size is at least 20, so size - at cannot wrap. With 8 palette bytes
    // announced in a 25-byte file, 5 are held, at becomes 25 and no cell bytes are held.
    decoded.paletteBytesHeld = std::min(decoded.paletteBytes, size - at);
    at += decoded.paletteBytesHeld;
    decoded.cells = bytes + at;
    decoded.cellBytes = size_t(header.sizeX) * size_t(header.sizeY) * size_t(header.sizeZ);
    decoded.cellBytesHeld = std::min(decoded.cellBytes, size - at);
    return decoded;
}

video::SColor VxoDecoded::storedColour(size_t i) const
{
    u8 entry[4];
    // Tested per byte, so a cut entry keeps what it has: with 5 bytes held, entry 1 has its red
    // and zeros for the rest, alpha included.
    for (size_t b = 0; b < 4; ++b)
        entry[b] = i * 4 + b < paletteBytesHeld ? palette[i * 4 + b] : 0;
    return colourOfRGBA(entry);
}

void VxoDecoded::copyCells(u8* out) const
{
    std::copy(cells, cells + cellBytesHeld, out);
    std::fill(out + cellBytesHeld, out + cellBytes, u8(0));
}

PlainVolume VxoDecoded::volume() const
{
    PlainVolume volume;
    volume.sizeX = header.sizeX;
    volume.sizeY = header.sizeY;
    volume.sizeZ = header.sizeZ;
    for (size_t i = 0; i < size_t(header.paletteSize); ++i)
        volume.palette.push_back(storedColour(i));
    volume.cells.resize(cellBytes);
    copyCells(volume.cells.data());
    return volume;
}

std::string describeVxoShortfall(const VxoDecoded& decoded)
{
    // The palette is tested first because a file that ends inside it holds no cells either.
    const bool inPalette = decoded.paletteBytesHeld < decoded.paletteBytes;
    if (!inPalette && decoded.cellBytesHeld == decoded.cellBytes)
        return std::string();
    const size_t held = inPalette ? decoded.paletteBytesHeld : decoded.cellBytesHeld;
    const size_t announced = inPalette ? decoded.paletteBytes : decoded.cellBytes;
    return std::string("file ends inside the ") + (inPalette ? "palette" : "cells") + " (" +
           std::to_string(held) + " of " + std::to_string(announced) + " bytes)";
}
