#include "formats/VoxFile.h"

using namespace irr;

// With x fastest, then y, then z, the grid's cells already lie in the
// demo's order (x fastest, then z, then y up): only the sizes trade places.
PlainVolume voxGridToVolume(const VoxFile& file, VoxGrid& grid)
{
    u8 valueOf[256] = {};
    for (u8 index : grid.cells)
        valueOf[index] = 1;
    PlainVolume volume;
    int colours = 0;
    for (int index = 1; index < 256; ++index)
        if (valueOf[index])
        {
            valueOf[index] = u8(++colours);
            const u32 c = file.palette[index];
            const u8 entry[4] = {u8(c), u8(c >> 8), u8(c >> 16), u8(c >> 24)};
            volume.palette.push_back(colourOfRGBA(entry));
        }
    valueOf[0] = 0;
    for (u8& cell : grid.cells)
        cell = valueOf[cell];
    volume.sizeX = grid.sizeX;
    volume.sizeY = grid.sizeZ;
    volume.sizeZ = grid.sizeY;
    volume.cells = std::move(grid.cells);
    grid = VoxGrid();
    return volume;
}
