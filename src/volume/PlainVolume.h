#pragma once
// A voxel volume and nothing else: its sizes, its cells and its colours.
// The voxel room draws it and the formats room reads and writes it, so it
// sits below both and knows only the engine's basic types.
//
// Cell (x, y, z) is byte x + sizeX * (z + sizeZ * y): x fastest, then z,
// then y (horizontal layers, lowest first). Value 0 is empty; value v is
// drawn in palette[v - 1]. What a colour means is its owner's: a volume
// read from or written to a VXO file holds the colours as the file stores
// them, one the program draws holds them as drawn (lightened, VxoFile.h).

#include <cstddef>
#include <vector>
#include <irrlicht.h>

struct PlainVolume
{
    irr::s32 sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<irr::u8> cells;                // sizeX * sizeY * sizeZ bytes, or none
    std::vector<irr::video::SColor> palette;   // the colour of value v at v - 1

    size_t indexOf(irr::s32 x, irr::s32 y, irr::s32 z) const
    {
        return size_t(x) + size_t(sizeX) * (size_t(z) + size_t(sizeZ) * size_t(y));
    }
    irr::u8 at(irr::s32 x, irr::s32 y, irr::s32 z) const { return cells[indexOf(x, y, z)]; }
    irr::u8& at(irr::s32 x, irr::s32 y, irr::s32 z) { return cells[indexOf(x, y, z)]; }
    bool inside(irr::s32 x, irr::s32 y, irr::s32 z) const
    {
        return x >= 0 && y >= 0 && z >= 0 && x < sizeX && y < sizeY && z < sizeZ;
    }
};

// The colour a stored red, green, blue, alpha entry stands for, as ARGB.
inline irr::video::SColor colourOfRGBA(const irr::u8* entry)
{
    return irr::video::SColor(entry[3], entry[0], entry[1], entry[2]);
}

// The colours of stored entries: bytes holds entries of red, green, blue,
// alpha (a last incomplete one is left out).
inline std::vector<irr::video::SColor> paletteOfRGBA(const std::vector<irr::u8>& bytes)
{
    std::vector<irr::video::SColor> palette;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        palette.push_back(colourOfRGBA(&bytes[i]));
    return palette;
}

// The colours as a file stores them: red, green, blue, alpha per entry.
inline std::vector<irr::u8> rgbaOf(const std::vector<irr::video::SColor>& palette)
{
    std::vector<irr::u8> bytes;
    bytes.reserve(palette.size() * 4);
    for (const irr::video::SColor& c : palette)
        bytes.insert(bytes.end(), {irr::u8(c.getRed()), irr::u8(c.getGreen()), irr::u8(c.getBlue()),
                                   irr::u8(c.getAlpha())});
    return bytes;
}
