#include "VxoTool.h"

#include <cstdio>

#include "voxel/VxoFile.h"

using namespace irr;

namespace {

// The program's header check (voxel/VxoFile.h) on bytes in memory, so that
// a file read from a pipe is judged the same, told as one line.
std::string headerProblem(const std::vector<u8>& bytes, VxoHeader& header)
{
    switch (readVxoHeader(bytes.data(), bytes.size(), header).fault)
    {
    case VxoHeaderFault::none:
        return std::string();
    case VxoHeaderFault::wrongMagic:
        return "not a VXO file (it does not begin with \"VXO\")";
    case VxoHeaderFault::shortHeader:
        return "not a VXO file (the header has " + std::to_string(bytes.size()) + " of 20 bytes)";
    case VxoHeaderFault::outOfRange:
        break;
    }
    return "header out of range (x " + std::to_string(header.sizeX) + ", z " +
           std::to_string(header.sizeZ) + ", y " + std::to_string(header.sizeY) + ", palette " +
           std::to_string(header.paletteSize) + ")";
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
    VxoHeader header;
    error = headerProblem(bytes, header);
    if (!error.empty())
        return false;
    volume.sizeX = header.sizeX;
    volume.sizeZ = header.sizeZ;
    volume.sizeY = header.sizeY;
    volume.paletteSize = header.paletteSize;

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
