/*
 * Derives a byte per block from a grid's cells. A full rebuild and a partial update end in the
 * same fill, which rescans the blocks it is given. The sizes the rebuild stores decide whether an
 * update may refill just some blocks. No reference to the grid is kept, so changed cells need a
 * new call.
 */
#include "raycast/OccupancyLevel.h"

#include <algorithm>

using namespace irr;

namespace {

s32 blocksFor(s32 cells)
{
    // Rounds up so a partial last block counts: 9 cells give (9 + 3) >> 2 = 3 blocks.
    return cells > 0 ? (cells + kBlockSide - 1) >> kBlockShift : 0;
}

// Any solid cell in block (bx, by, bz), cut at the grid's far sides.
bool blockHasSolid(const GridView& grid, s32 bx, s32 by, s32 bz)
{
    const s32 x0 = bx << kBlockShift, y0 = by << kBlockShift, z0 = bz << kBlockShift;
    const s32 x1 = std::min(x0 + kBlockSide, grid.sizeX);
    const s32 y1 = std::min(y0 + kBlockSide, grid.sizeY);
    const s32 z1 = std::min(z0 + kBlockSide, grid.sizeZ);
    for (s32 y = y0; y < y1; ++y)
        for (s32 z = z0; z < z1; ++z)
            for (s32 x = x0; x < x1; ++x)
                if (grid.at(x, y, z) != 0)
                    return true;
    return false;
}

} // namespace

void OccupancyLevel::rebuild(const GridView& grid)
{
    // A grid without cells gets sizes of 0, hence no blocks.
    sizeX = grid.cells ? grid.sizeX : 0;
    sizeY = grid.cells ? grid.sizeY : 0;
    sizeZ = grid.cells ? grid.sizeZ : 0;
    blocksX = blocksFor(sizeX);
    blocksY = blocksFor(sizeY);
    blocksZ = blocksFor(sizeZ);
    blocks.assign(size_t(blocksX) * blocksY * blocksZ, 0);
    if (!blocks.empty())
        fillBlocks(grid, 0, 0, 0, blocksX - 1, blocksY - 1, blocksZ - 1);
}

void OccupancyLevel::update(const GridView& grid, s32 minX, s32 minY, s32 minZ, s32 maxX,
                            s32 maxY, s32 maxZ)
{
    if (!grid.cells || grid.sizeX != sizeX || grid.sizeY != sizeY || grid.sizeZ != sizeZ)
    {
        rebuild(grid);
        return;
    }
    // Clipping comes before the shifts, keeping block numbers inside the array.
    minX = std::max(minX, 0);
    minY = std::max(minY, 0);
    minZ = std::max(minZ, 0);
    maxX = std::min(maxX, sizeX - 1);
    maxY = std::min(maxY, sizeY - 1);
    maxZ = std::min(maxZ, sizeZ - 1);
    if (minX > maxX || minY > maxY || minZ > maxZ)
        return;
    // Cells 3 .. 4 touch blocks 0 .. 1.
    fillBlocks(grid, minX >> kBlockShift, minY >> kBlockShift, minZ >> kBlockShift,
               maxX >> kBlockShift, maxY >> kBlockShift, maxZ >> kBlockShift);
}

void OccupancyLevel::fillBlocks(const GridView& grid, s32 minX, s32 minY, s32 minZ, s32 maxX,
                                s32 maxY, s32 maxZ)
{
    // Bytes are recomputed, not just set, so a block emptied by the change returns to 0.
    for (s32 by = minY; by <= maxY; ++by)
        for (s32 bz = minZ; bz <= maxZ; ++bz)
            for (s32 bx = minX; bx <= maxX; ++bx)
                blocks[size_t(bx) + size_t(blocksX) * (size_t(bz) + size_t(blocksZ) * by)] =
                    blockHasSolid(grid, bx, by, bz) ? 1 : 0;
}
