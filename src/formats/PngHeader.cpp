/*
 * Tests the first 33 bytes of a PNG in a fixed order, each step resting on the ones before it: the
 * byte count and signature, the chunk's length and type, its CRC, and last the values of the
 * fields. readPngHeader copies the fields to the caller's header once the last test has passed,
 * and checkPngHeader then applies the caller's own limit on the sides. A refusal puts its reason
 * in why through failed, whose false is returned straight on.
 */
#include "formats/PngHeader.h"

#include <cstring>

using namespace irr;

namespace {

const u8 kSignature[kPngSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const u32 kLargestPngSide = 0x7FFFFFFFu;

u32 readBigEndian32(const u8* p)
{
    // The casts come before the shifts because a u8 is promoted to a signed int, which a first
    // byte of 0x80 or more shifted by 24 would overflow. The bytes 0, 0, 1, 2 give 258.
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

bool failed(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

// The bit depths PNG allows for the colour type; false for a colour type
// it does not define.
bool isDefinedDepth(u8 colourType, u8 bitDepth)
{
    switch (colourType)
    {
    case 0:  // grey
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:  // palette indices
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:  // RGB
    case 4:  // grey and alpha
    case 6:  // RGBA
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

} // namespace

u32 pngChunkCrc(const u8* bytes, size_t size)
{
    // The register starts as all ones and is inverted at the end, so a size of 0 gives 0.
    u32 crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= bytes[i];
        // Lowest bit first: 0u - (crc & 1u) is all ones when the bit about to be shifted out is 1,
        // else 0, so the polynomial is mixed in only for a 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

bool readPngHeader(const u8* bytes, size_t size, PngHeader& header, std::string& why)
{
    // Cleared first, so that a refusal leaves zeros and not the values of an earlier file.
    header = PngHeader();
    if (size == 0)
        return failed(why, "the file is empty");
    if (size < kPngSignatureBytes || std::memcmp(bytes, kSignature, kPngSignatureBytes) != 0)
        return failed(why, "not a PNG file");
    if (size < kPngHeaderBytes)
        return failed(why, "the PNG header is cut short (" + std::to_string(size) + " of " +
                               std::to_string(kPngHeaderBytes) + " bytes)");
    const u8* chunk = bytes + kPngSignatureBytes;  // length, type, data, CRC
    // With the signature's 8 bytes, data begins at byte 16 and its CRC at byte 29, ending at 33:
    // the size test above covers every read below.
    const u8* data = chunk + 8;
    if (readBigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0)
        return failed(why, "the PNG does not start with a 13-byte IHDR chunk");
    // The CRC covers the type and the data, 17 bytes, but not the length field before them.
    if (readBigEndian32(data + 13) != pngChunkCrc(chunk + 4, 4 + 13))
        return failed(why, "the PNG header's CRC does not match");
    const u32 width = readBigEndian32(data);
    const u32 height = readBigEndian32(data + 4);
    const u8 bitDepth = data[8], colourType = data[9];
    const u8 compression = data[10], filter = data[11], interlace = data[12];
    if (width == 0 || height == 0)
        return failed(why, "the PNG header states a width or height of 0");
    if (width > kLargestPngSide || height > kLargestPngSide)
        return failed(why, "the PNG header states a width or height above 2^31 - 1");
    if (!isDefinedDepth(colourType, bitDepth))
        return failed(why, "the PNG header states colour type " + std::to_string(colourType) +
                               " at " + std::to_string(bitDepth) + " bits, which PNG does not define");
    if (compression != 0 || filter != 0 || interlace > 1)
        return failed(why, "the PNG header states a compression, filter or interlace method "
                           "that PNG does not define");
    header.width = width;
    header.height = height;
    header.bitDepth = bitDepth;
    header.colourType = colourType;
    header.interlace = interlace;
    return true;
}

bool checkPngHeader(const u8* bytes, size_t size, u32 maxSide, PngHeader& header, std::string& why)
{
    if (!readPngHeader(bytes, size, header, why))
        return false;
    // A side equal to maxSide passes. After this refusal header keeps the values read, unlike
    // after one by readPngHeader.
    if (header.width > maxSide || header.height > maxSide)
        return failed(why, "the image is " + std::to_string(header.width) + " by " +
                               std::to_string(header.height) + " pixels, more than " +
                               std::to_string(maxSide) + " on a side");
    return true;
}
