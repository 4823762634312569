#pragma once
// A coarse copy of a grid for skipping empty space: one byte per block of
// 4 by 4 by 4 cells, non-zero when any cell of the block is solid. Blocks
// at the far sides may be cut short by the grid's sizes.

#include <vector>

#include <irrlicht.h>

#include "raycast/GridView.h"

// A block is 1 << kBlockShift cells along each axis.
const irr::s32 kBlockShift = 2;
const irr::s32 kBlockSide = 1 << kBlockShift;

class OccupancyLevel
{
public:
    // Sizes the level for grid and fills every block from its cells: after
    // a load or any change of the grid's sizes.
    void rebuild(const GridView& grid);

    // Refills the blocks touching the box of cells minX .. maxX, minY ..
    // maxY, minZ .. maxZ (inclusive, clipped to the grid) after those cells
    // changed. A grid of other sizes than the level's is rebuilt whole.
    void update(const GridView& grid, irr::s32 minX, irr::s32 minY, irr::s32 minZ,
                irr::s32 maxX, irr::s32 maxY, irr::s32 maxZ);

    // Block (bx, by, bz) holds a solid cell; the bounds are the caller's.
    bool solid(irr::s32 bx, irr::s32 by, irr::s32 bz) const
    {
        return blocks[size_t(bx) + size_t(blocksX) * (size_t(bz) + size_t(blocksZ) * size_t(by))] != 0;
    }

    irr::s32 blocksX = 0, blocksY = 0, blocksZ = 0;  // blocks along each axis
    irr::s32 sizeX = 0, sizeY = 0, sizeZ = 0;        // the cells of the grid it was built for
    std::vector<irr::u8> blocks;                     // block bx + blocksX * (bz + blocksZ * by)

private:
    // Fills blocks minX .. maxX, ... (inclusive block numbers) from grid.
    void fillBlocks(const GridView& grid, irr::s32 minX, irr::s32 minY, irr::s32 minZ,
                    irr::s32 maxX, irr::s32 maxY, irr::s32 maxZ);
};
