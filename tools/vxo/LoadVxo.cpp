#include "VxoTool.h"

#include <cstdio>

#include "voxel/VxoFile.h"

using namespace irr;

namespace {

s32 fieldAt(const u8* b)
{
    return s32(u32(b[0]) | (u32(b[1]) << 8) | (u32(b[2]) << 16) | (u32(b[3]) << 24));
}

// The header checks of the program's reader (voxel/VxoFile.h), made on
// bytes in memory so that a file read from a pipe is described the same.
std::string headerProblem(const std::vector<u8>& bytes, s32 fields[4])
{
    const size_t got = bytes.size();
    if (got < 3 || bytes[0] != 'V' || bytes[1] != 'X' || bytes[2] != 'O')
        return "not a VXO file (it does not begin with \"VXO\")";
    if (got < kVxoHeaderBytes)
        return "not a VXO file (the header has " + std::to_string(got) + " of 20 bytes)";
    for (int f = 0; f < 4; ++f)
        fields[f] = fieldAt(bytes.data() + 4 + 4 * f);
    const s32 sizeX = fields[0], sizeZ = fields[1], sizeY = fields[2], paletteSize = fields[3];
    const bool sizesOk = sizeX >= 0 && sizeY >= 0 && sizeZ >= 0 &&
                         (sizeX == 0 || sizeY == 0 || sizeZ == 0 ||
                          (s64(sizeX) * sizeZ <= kVxoMaxCells &&
                           s64(sizeX) * sizeZ * sizeY <= kVxoMaxCells));
    if (sizesOk && paletteSize >= 0 && paletteSize <= kVxoMaxPaletteSize)
        return std::string();
    return "header out of range (x " + std::to_string(sizeX) + ", z " + std::to_string(sizeZ) +
           ", y " + std::to_string(sizeY) + ", palette " + std::to_string(paletteSize) + ")";
}

} // namespace

bool readWholeFile(const char* path, std::vector<u8>& bytes, std::string& error)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
    {
        error = "cannot open the file";
        return false;
    }
    bytes.clear();
    u8 buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        error = "cannot read the file";
    return !failed;
}

bool loadVxo(const char* path, LoadedVxo& volume, std::string& error)
{
    std::vector<u8> bytes;
    return readWholeFile(path, bytes, error) && decodeVxo(bytes, volume, error);
}

bool decodeVxo(const std::vector<u8>& bytes, LoadedVxo& volume, std::string& error)
{
    s32 fields[4];
    error = headerProblem(bytes, fields);
    if (!error.empty())
        return false;
    volume.sizeX = fields[0];
    volume.sizeZ = fields[1];
    volume.sizeY = fields[2];
    volume.paletteSize = fields[3];

    // The raw entries are kept for printing; the program's conversion is
    // applied to the same bytes.
    const size_t paletteBytes = size_t(volume.paletteSize) * 4;
    const size_t afterHeader = bytes.size() - kVxoHeaderBytes;
    if (afterHeader < paletteBytes)
    {
        error = "file ends inside the palette (" + std::to_string(afterHeader) + " of " +
                std::to_string(paletteBytes) + " bytes)";
        return false;
    }
    const u8* palette = bytes.data() + kVxoHeaderBytes;
    volume.paletteRGBA.assign(palette, palette + paletteBytes);
    volume.palette.clear();
    for (s32 i = 0; i < volume.paletteSize; ++i)
    {
        const u8* e = palette + size_t(i) * 4;
        volume.palette.push_back(vxoPaletteColor(e[0], e[1], e[2], e[3]));
    }
    const size_t cellCount = size_t(volume.sizeX) * size_t(volume.sizeY) * size_t(volume.sizeZ);
    const size_t cellsHeld = afterHeader - paletteBytes;
    if (cellsHeld < cellCount)
    {
        error = "file ends inside the cells (" + std::to_string(cellsHeld) + " of " +
                std::to_string(cellCount) + " bytes)";
        return false;
    }
    const u8* cells = palette + paletteBytes;
    volume.cells.assign(cells, cells + cellCount);
    return true;
}
