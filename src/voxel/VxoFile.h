#pragma once
// The VXO voxel file: a 20-byte header ("VXO", one free byte, then sizeX,
// sizeZ, sizeY and paletteSize as little-endian 32-bit signed numbers),
// paletteSize entries of red, green, blue, alpha bytes, and the cells in
// volume order (x fastest, then z, then y).

#include <cstddef>
#include <cstdio>
#include <irrlicht.h>

// Largest volume and palette a file may announce; larger ones are refused.
const irr::s64 kVxoMaxCells = irr::s64(1) << 28;
const irr::s32 kVxoMaxPaletteSize = 65536;
const size_t kVxoHeaderBytes = 20;

struct VxoHeader
{
    irr::s32 sizeX, sizeY, sizeZ, paletteSize;
};

// Why a header is refused; none for one that is accepted.
enum class VxoHeaderFault
{
    none,
    wrongMagic,   // fewer than 3 bytes, or they are not "VXO"
    shortHeader,  // "VXO" but fewer than kVxoHeaderBytes bytes
    outOfRange,   // a negative size, too many cells or palette entries
};

// What the header check decided. It stands for a bool, true when the header
// is accepted, so that a caller that needs no reason reads it as one.
struct VxoHeaderCheck
{
    VxoHeaderFault fault = VxoHeaderFault::none;
    operator bool() const { return fault == VxoHeaderFault::none; }
};

// Reads and checks the header: the magic, sizes that are not negative and
// whose exact product is at most kVxoMaxCells (a zero size makes it 0), a
// palette of 0 to kVxoMaxPaletteSize entries. The fields are filled in
// whenever all kVxoHeaderBytes are there, also for a header out of range.
VxoHeaderCheck readVxoHeader(const irr::u8* bytes, size_t size, VxoHeader& header);
// The same on the next kVxoHeaderBytes of a stream.
VxoHeaderCheck readVxoHeader(FILE* stream, VxoHeader& header);

// A stored entry as the program uses it: assembled to ARGB, then lightened
// half way toward opaque white.
irr::video::SColor vxoPaletteColor(irr::u8 red, irr::u8 green, irr::u8 blue, irr::u8 alpha);

// Reads count entries; entries the file does not hold read as zero bytes.
void readVxoPalette(FILE* stream, irr::video::SColor* palette, irr::s32 count);

// Reads up to count cell bytes; cells the file does not hold are left alone.
void readVxoCells(FILE* stream, irr::u8* cells, size_t count);
