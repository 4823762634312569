#pragma once
// The header of a PNG file, read from its bytes before any decoder sees
// them. The engine's PNG loader allocates width * height * 4 bytes in 32
// bits and decodes the whole picture before anyone can look at its size,
// so the sizes are checked here, from the IHDR chunk, first.

#include <cstddef>
#include <string>
#include <irrlicht.h>

// Bytes of the signature and of the IHDR chunk that must follow it.
const size_t kPngSignatureBytes = 8;
const size_t kPngHeaderBytes = kPngSignatureBytes + 4 + 4 + 13 + 4;

struct PngHeader
{
    irr::u32 width = 0, height = 0;
    irr::u8 bitDepth = 0, colourType = 0, interlace = 0;
};

// The CRC-32 of PNG chunks (the polynomial of ISO 3309), over a chunk's
// type and data.
irr::u32 pngChunkCrc(const irr::u8* bytes, size_t size);

// Reads the signature and the IHDR chunk. False, with why saying what is
// wrong, for bytes that are no PNG, a header cut short, a first chunk that
// is not a 13-byte IHDR, a CRC that does not match, a width or height of 0
// or above 2^31 - 1, or a bit depth, colour type, compression, filter or
// interlace method that PNG does not define.
bool readPngHeader(const irr::u8* bytes, size_t size, PngHeader& header, std::string& why);

// readPngHeader, then no side above maxSide ("the image is W by H pixels,
// more than MAX on a side").
bool checkPngHeader(const irr::u8* bytes, size_t size, irr::u32 maxSide, PngHeader& header,
                    std::string& why);
