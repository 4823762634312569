#pragma once
// Writing VXO files (the format is described in voxel/VxoFile.h), for the
// data generator, the vxo tool and the tests; the program only reads them.

#include <vector>
#include <irrlicht.h>

// A volume as stored: the palette as raw RGBA bytes, the cells in file order.
struct VxoVolume
{
    irr::s32 sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<irr::u8> paletteRGBA;  // 4 bytes per entry
    std::vector<irr::u8> cells;        // sizeX * sizeY * sizeZ bytes

    irr::u8& at(irr::s32 x, irr::s32 y, irr::s32 z) { return cells[x + sizeX * (z + sizeZ * y)]; }
};

// The bytes of a VXO file holding the volume.
std::vector<irr::u8> encodeVxo(const VxoVolume& volume);

// Writes the volume to a file; false when the file cannot be written.
bool writeVxoFile(const char* path, const VxoVolume& volume);
