#pragma once
// The vxo command-line tool: describes and previews VXO voxel files.

#include <string>
#include <vector>
#include <irrlicht.h>

// A VXO file read as stored, with what the reading found wrong with it.
struct LoadedVxo
{
    irr::s32 sizeX = 0, sizeY = 0, sizeZ = 0, paletteSize = 0;
    std::vector<irr::u8> paletteRGBA;    // as stored, 4 bytes per entry
    std::vector<irr::video::SColor> palette;  // as the program uses it
    std::vector<irr::u8> cells;          // x fastest, then z, then y

    irr::u8 at(int x, int y, int z) const { return cells[size_t(x + sizeX * (z + sizeZ * y))]; }
};

// Reads the whole file with the project's VXO reader. On failure returns
// false with a one-line reason in error.
bool loadVxo(const char* path, LoadedVxo& volume, std::string& error);

// "vxo info FILE": header, palettes, cell counts and the meshing limits.
int runInfo(const char* path);

// "vxo preview FILE OUT.png [YAW [PITCH [SIZE]]]": a shaded picture.
int runPreview(int argc, char** argv);
