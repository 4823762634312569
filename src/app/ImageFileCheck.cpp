#include "app/ImageFileCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/PngHeader.h"
#include "voxel/DataFile.h"

using namespace irr;

namespace {

const size_t kFileHeaderBytes = 14;
const size_t kInfoHeaderBytes = 40;
// Larger than any BMP the font can be (8192 by 8192 at 32 bits and a
// header); the most read of any image file.
const size_t kLargestBmpBytes = size_t(kLargestBmpSide) * kLargestBmpSide * 4 + 4096;

u32 read16(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8); }
u32 read32(const u8* p) { return read16(p) | (read16(p + 2) << 16); }

bool failed(std::string& why, const char* reason)
{
    why = reason;
    return false;
}

// The file's bytes, up to one byte more than kLargestBmpBytes (so that a
// larger file shows as such); false when it cannot be opened as a regular file.
bool readRegularFile(const char* path, std::vector<u8>& bytes, std::string& why)
{
    DataFileKind kind;
    FILE* file = openRegularFile(path, &kind);
    if (!file)
        return failed(why, kind == DataFileKind::NotRegular ? "not a regular file"
                                                             : std::strerror(errno));
    // Read as it comes rather than into a buffer of the largest size: a
    // font sheet is some kilobytes, and zeroing the largest takes a third
    // of a second.
    u8 chunk[65536];
    bytes.clear();
    while (bytes.size() <= kLargestBmpBytes)
    {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (bytes.size() > kLargestBmpBytes + 1)
        bytes.resize(kLargestBmpBytes + 1);
    std::fclose(file);
    return true;
}

} // namespace

bool isReadableBmp(const u8* bytes, size_t size, std::string& why)
{
    if (size < kFileHeaderBytes + kInfoHeaderBytes)
        return failed(why, "shorter than a BMP header");
    if (size > kLargestBmpBytes)
        return failed(why, "larger than any font sheet");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return failed(why, "not a BMP file");
    const u8* info = bytes + kFileHeaderBytes;
    const u32 dataOffset = read32(bytes + 10);
    const u32 infoSize = read32(info);
    const s32 width = s32(read32(info + 4));
    const s32 height = s32(read32(info + 8));
    const u32 planes = read16(info + 12);
    const u32 bitsPerPixel = read16(info + 14);
    const u32 compression = read32(info + 16);
    const u32 statedDataSize = read32(info + 20);
    if (infoSize < kInfoHeaderBytes || infoSize > size - kFileHeaderBytes)
        return failed(why, "a BMP info header of an unknown size");
    if (planes != 1 || (bitsPerPixel != 24 && bitsPerPixel != 32) || compression != 0)
        return failed(why, "not an uncompressed 24- or 32-bit BMP");
    if (width < 1 || width > kLargestBmpSide || height < 1 || height > kLargestBmpSide)
        return failed(why, "BMP sizes out of range");
    // Rows are padded to whole 32-bit words; sizes are at most 8192, so
    // everything below fits easily in 64 bits.
    const u64 rowBytes = (u64(width) * bitsPerPixel / 8 + 3) / 4 * 4;
    const u64 pixelBytes = rowBytes * u64(height);
    if (dataOffset < kFileHeaderBytes + infoSize || dataOffset > size)
        return failed(why, "BMP pixel data outside the file");
    const u64 heldBytes = size - dataOffset;
    // A stated size of 0 means "to the end of the file"; any other is
    // what the engine reads and decodes from.
    const u64 readBytes = statedDataSize == 0 ? heldBytes : statedDataSize;
    if (readBytes > heldBytes || pixelBytes > readBytes)
        return failed(why, "the file holds fewer pixels than its BMP header states");
    return true;
}

bool checkFontFile(const char* path, std::vector<u8>& bytes)
{
    std::string why;
    if (readRegularFile(path, bytes, why) && isReadableBmp(bytes.data(), bytes.size(), why))
        return true;
    bytes.clear();
    reportUnusableFile(path, why.c_str());
    return false;
}

bool checkTextureFile(const char* path, std::vector<u8>& bytes)
{
    std::string why;
    PngHeader header;
    if (readRegularFile(path, bytes, why))
    {
        if (bytes.size() > kLargestBmpBytes)
            why = "larger than any texture file";
        else if (checkPngHeader(bytes.data(), bytes.size(), kLargestTextureSide, header, why))
            return true;
    }
    bytes.clear();
    reportUnusableFile(path, why.c_str());
    return false;
}
