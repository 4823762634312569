#pragma once
// A volume as the demo stores it, without any mesh: cell (x, y, z) is byte
// x + sizeX * (z + sizeZ * y), y up; value v (1 and up) is colour v - 1 of
// the palette, kept as red, green, blue, alpha bytes.

#include <vector>
#include <irrlicht.h>

struct PlainVolume
{
    irr::s32 sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<irr::u8> paletteRGBA;  // 4 bytes per colour
    std::vector<irr::u8> cells;
};
