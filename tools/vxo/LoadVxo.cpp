#include "VxoTool.h"

#include <cstdio>

#include "voxel/VxoFile.h"

using namespace irr;

namespace {

// The reader only says no; this says why, from the same 20 bytes.
std::string whyHeaderFails(FILE* file)
{
    u8 bytes[kVxoHeaderBytes];
    std::rewind(file);
    const size_t got = std::fread(bytes, 1, kVxoHeaderBytes, file);
    if (got < 3 || bytes[0] != 'V' || bytes[1] != 'X' || bytes[2] != 'O')
        return "not a VXO file (it does not begin with \"VXO\")";
    if (got < kVxoHeaderBytes)
        return "not a VXO file (the header has " + std::to_string(got) + " of 20 bytes)";
    s32 fields[4];
    for (int f = 0; f < 4; ++f)
    {
        const u8* b = bytes + 4 + 4 * f;
        fields[f] = s32(u32(b[0]) | (u32(b[1]) << 8) | (u32(b[2]) << 16) | (u32(b[3]) << 24));
    }
    return "header out of range (x " + std::to_string(fields[0]) + ", z " + std::to_string(fields[1]) +
           ", y " + std::to_string(fields[2]) + ", palette " + std::to_string(fields[3]) + ")";
}

} // namespace

bool loadVxo(const char* path, LoadedVxo& volume, std::string& error)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
    {
        error = "cannot open the file";
        return false;
    }
    VxoHeader header;
    if (!readVxoHeader(file, header))
    {
        error = whyHeaderFails(file);
        std::fclose(file);
        return false;
    }
    volume.sizeX = header.sizeX;
    volume.sizeY = header.sizeY;
    volume.sizeZ = header.sizeZ;
    volume.paletteSize = header.paletteSize;

    // The raw entries are kept for printing; the program's conversion is
    // applied to the same bytes.
    volume.paletteRGBA.assign(size_t(header.paletteSize) * 4, 0);
    const size_t paletteRead = std::fread(volume.paletteRGBA.data(), 1, volume.paletteRGBA.size(), file);
    volume.palette.clear();
    for (s32 i = 0; i < header.paletteSize; ++i)
    {
        const u8* e = volume.paletteRGBA.data() + size_t(i) * 4;
        volume.palette.push_back(vxoPaletteColor(e[0], e[1], e[2], e[3]));
    }
    const size_t cellCount = size_t(header.sizeX) * size_t(header.sizeY) * size_t(header.sizeZ);
    volume.cells.assign(cellCount, 0);
    const long cellStart = std::ftell(file);
    readVxoCells(file, volume.cells.data(), cellCount);
    const long cellEnd = std::ftell(file);
    std::fclose(file);

    if (paletteRead != volume.paletteRGBA.size())
    {
        error = "file ends inside the palette (" + std::to_string(paletteRead) + " of " +
                std::to_string(volume.paletteRGBA.size()) + " bytes)";
        return false;
    }
    const size_t cellsRead = size_t(cellEnd - cellStart);
    if (cellsRead != cellCount)
    {
        error = "file ends inside the cells (" + std::to_string(cellsRead) + " of " +
                std::to_string(cellCount) + " bytes)";
        return false;
    }
    return true;
}
