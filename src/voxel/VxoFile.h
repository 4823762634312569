#pragma once
// The VXO voxel file: a 20-byte header ("VXO", one free byte, then sizeX,
// sizeZ, sizeY and paletteSize as little-endian 32-bit signed numbers),
// paletteSize entries of red, green, blue, alpha bytes, and the cells in
// volume order (x fastest, then z, then y).

#include <cstddef>
#include <cstdio>
#include <string>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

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

// The length of a whole file with this (accepted) header: the header, the
// palette and the cells.
size_t vxoFileBytes(const VxoHeader& header);

// The one line that says why a header was refused, naming the sizes of one
// out of range; size is the file's length.
std::string describeVxoFault(VxoHeaderFault fault, const VxoHeader& header, size_t size);

// A stored entry as the program uses it: assembled to ARGB, then lightened
// half way toward opaque white.
irr::video::SColor vxoPaletteColor(irr::u8 red, irr::u8 green, irr::u8 blue, irr::u8 alpha);
// The same on a stored colour (volume/PlainVolume.h's colourOfRGBA).
irr::video::SColor vxoShownColor(irr::video::SColor stored);

// What the decoder found in a file's bytes: the header's verdict and, for
// an accepted header, where the palette and the cells lie in those bytes
// and how much of each the file holds. It points into the decoded bytes.
struct VxoDecoded
{
    VxoHeaderCheck check;        // when refused, nothing below but header is filled in
    VxoHeader header{};          // as readVxoHeader fills it
    const irr::u8* palette = nullptr;  // stored entries, red, green, blue, alpha
    size_t paletteBytes = 0, paletteBytesHeld = 0;  // announced, and in the file
    const irr::u8* cells = nullptr;    // in volume order
    size_t cellBytes = 0, cellBytesHeld = 0;

    // Bytes the header announces that the file lacks; 0 for a whole file.
    size_t missingBytes() const
    {
        return paletteBytes - paletteBytesHeld + cellBytes - cellBytesHeld;
    }
    // Stored entry i as ARGB; an entry the file lacks (in part) reads as
    // zero bytes where it is missing.
    irr::video::SColor storedColour(size_t i) const;
    // Copies the cells into cellBytes bytes at out; those the file lacks
    // are 0 (empty).
    void copyCells(irr::u8* out) const;
    // The whole volume, the colours as stored.
    PlainVolume volume() const;
};

// Decodes a whole VXO file held in memory. Every size is checked before it
// is used; bytes after the cells are not read.
VxoDecoded decodeVxo(const irr::u8* bytes, size_t size);

// Where a file that ends early ends, as one line: "file ends inside the
// palette (5 of 8 bytes)" or "file ends inside the cells (3 of 8 bytes)";
// empty for a whole file.
std::string describeVxoShortfall(const VxoDecoded& decoded);
