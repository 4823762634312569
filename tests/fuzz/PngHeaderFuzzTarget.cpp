// The PNG header check and the engine's PNG loader behind it. Arbitrary
// bytes would stop at libpng's CRC checks, so the target builds a PNG from
// the input with every CRC computed: the input's IHDR fields, chunks of
// its choosing, and the rest of the input as the picture's rows.
//
// Input: byte 0 flags, bytes 1 to 13 the IHDR data, byte 14 a count (the
// palette's and the transparency chunk's entries, or where the file is
// cut), then the rows as the filter sees them (a filter byte, then the row).
// Flags: 1 cut the file inside its header, 2 damage the IHDR CRC, 4 a PLTE
// chunk, 8 a tRNS chunk, 16 the rows in two IDAT chunks, 32 the rows
// handed over as the zlib stream itself rather than stored in one.
//
// Checked: the header check takes what readPngHeader reads and no side
// over the limit; what it refuses the heightmap decoder refuses with the
// same reason, before any decoding; what decodes has the header's sizes.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include <irrlicht.h>

#include "NullEngine.h"
#include "VoxFixture.h"
#include "formats/HeightmapImage.h"
#include "formats/PngHeader.h"

using namespace irr;

namespace {

const size_t kFlagsAndHeader = 1 + 13 + 1;

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

u32 bigEndian32(const uint8_t* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

Bytes pngOf(const uint8_t* data, size_t size)
{
    const uint8_t flags = data[0];
    const Bytes header(data + 1, data + 14);
    const size_t count = data[14];
    const Bytes rows(data + kFlagsAndHeader, data + size);

    Bytes png = pngSignature();
    Bytes headerChunk = pngChunk("IHDR", header);
    if (flags & 2)
        headerChunk.back() ^= 0x01;
    png.insert(png.end(), headerChunk.begin(), headerChunk.end());
    if (flags & 1)
    {
        png.resize(count % kPngHeaderBytes);
        return png;
    }
    if (flags & 4)
    {
        Bytes palette;
        for (size_t i = 0; i <= count; ++i)
            palette.insert(palette.end(), {uint8_t(i * 37), uint8_t(i * 101), uint8_t(255 - i)});
        png = joined({png, pngChunk("PLTE", palette)});
    }
    if (flags & 8)
        png = joined({png, pngChunk("tRNS", Bytes(count, 0x80))});
    const Bytes stream = flags & 32 ? rows : zlibStored(rows);
    if (flags & 16)
    {
        const size_t half = stream.size() / 2;
        png = joined({png, pngChunk("IDAT", Bytes(stream.begin(), stream.begin() + std::ptrdiff_t(half))),
                      pngChunk("IDAT", Bytes(stream.begin() + std::ptrdiff_t(half), stream.end()))});
    }
    else
        png = joined({png, pngChunk("IDAT", stream)});
    return joined({png, pngChunk("IEND", Bytes())});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kFlagsAndHeader)
        return 0;
    const Bytes png = pngOf(data, size);
    const bool cut = data[0] & 1, damaged = data[0] & 2;

    PngHeader header;
    std::string why;
    const bool sound = readPngHeader(png.data(), png.size(), header, why);
    require(sound == why.empty(), "a reason exactly for a refused header");
    require(!sound || (!cut && !damaged), "a cut or damaged header is refused");
    if (sound)
        require(header.width == bigEndian32(data + 1) && header.height == bigEndian32(data + 5) &&
                    header.bitDepth == data[9] && header.colourType == data[10] && header.interlace == data[13],
                "the header holds the IHDR fields");

    PngHeader checked;
    std::string checkWhy;
    const bool taken = checkPngHeader(png.data(), png.size(), kHeightmapMaxSide, checked, checkWhy);
    require(taken == (sound && header.width <= kHeightmapMaxSide && header.height <= kHeightmapMaxSide),
            "the check takes a sound header within the limit, nothing else");

    IrrlichtDevice* device = nullEngine();
    RgbImage image;
    std::string error;
    const bool decoded = decodeImage(device->getVideoDriver(), device->getFileSystem(), png.data(), png.size(),
                                     "fuzz.png", image, error);
    if (!taken)
        require(!decoded && error == checkWhy, "the decoder refuses what the check refuses, for its reason");
    require(decoded == error.empty(), "a reason exactly for an image that does not decode");
    if (decoded)
        require(image.width == header.width && image.height == header.height &&
                    image.rgb.size() == size_t(image.width) * image.height * 3,
                "the picture has the header's sizes");
    return 0;
}
