/*
 * Turns a volume into .vox bytes by listing its solid cells as position and value, with y and z
 * exchanged, and handing them with a rebuilt palette to encodeVox. The sides are checked before
 * any cell is read, and each value is checked against the palette as it is met. The outputs are
 * set only at the end, so a refusal leaves bytes and voxels as they were.
 */
#include "formats/VoxOfVolume.h"

#include "formats/VoxFile.h"

using namespace irr;

bool fitsVoxModel(const PlainVolume& volume)
{
    auto fits = [](s32 side) { return side >= 1 && side <= kVoxMaxModelSide; };
    return fits(volume.sizeX) && fits(volume.sizeY) && fits(volume.sizeZ);
}

bool encodeVoxOfVolume(const PlainVolume& v, std::vector<u8>& bytes, size_t& voxels, std::string& error)
{
    if (v.sizeX > kVoxMaxModelSide || v.sizeY > kVoxMaxModelSide || v.sizeZ > kVoxMaxModelSide)
    {
        error = "the volume is " + std::to_string(v.sizeX) + " x " + std::to_string(v.sizeY) + " x " +
                std::to_string(v.sizeZ) + ", a .vox model holds at most " +
                std::to_string(kVoxMaxModelSide) + " a side";
        return false;
    }
    if (v.cells.empty())
    {
        error = "the volume has a size of 0";
        return false;
    }
    const int paletteSize = int(v.palette.size());
    std::vector<u8> cells;
    for (int y = 0; y < v.sizeY; ++y)
        for (int z = 0; z < v.sizeZ; ++z)
            for (int x = 0; x < v.sizeX; ++x)
            {
                const u8 value = v.at(x, y, z);
                if (value == 0)
                    continue;
                if (value > paletteSize)
                {
                    error = "value " + std::to_string(value) + " has no palette entry";
                    return false;
                }
                // Sides of at most 256 keep each coordinate within a u8. The cell (1, 2, 3) is
                // written as 1, 3, 2.
                cells.insert(cells.end(), {u8(x), u8(z), u8(y), value});
            }
    u32 palette[256] = {};
    for (int i = 0; i < paletteSize && i < 255; ++i)
    {
        const video::SColor c = v.palette[size_t(i)];
        // Value 0 is the empty cell, so the colour of value 1 is stored at v.palette[0] and moves
        // to palette[1].
        palette[i + 1] = c.getRed() | (c.getGreen() << 8) | (c.getBlue() << 16) | (c.getAlpha() << 24);
    }
    voxels = cells.size() / 4;
    bytes = encodeVox(v.sizeX, v.sizeZ, v.sizeY, cells, palette);
    return true;
}
