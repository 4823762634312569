#pragma once
// A read-only view of a block of voxel cells and its sizes, as a walk reads
// it: the terrain grid, a model's volume, or any other buffer laid out the
// same way (cell (x, y, z) is byte x + sizeX * (z + sizeZ * y)).

#include <cstddef>

#include <irrlicht.h>

#include "voxel/VoxelObject.h"

struct GridView
{
    static GridView of(const VoxelObject& volume)
    {
        return GridView{volume.cells, volume.sizeX, volume.sizeY, volume.sizeZ};
    }

    // All of x, y, z at least 0 and below the sizes.
    bool inside(irr::s32 x, irr::s32 y, irr::s32 z) const
    {
        return irr::u32(x) < irr::u32(sizeX) && irr::u32(y) < irr::u32(sizeY) &&
               irr::u32(z) < irr::u32(sizeZ);
    }

    // The cell's value; the bounds are the caller's.
    irr::u8 at(irr::s32 x, irr::s32 y, irr::s32 z) const
    {
        return cells[size_t(x) + size_t(sizeX) * (size_t(z) + size_t(sizeZ) * size_t(y))];
    }

    const irr::u8* cells;
    irr::s32 sizeX, sizeY, sizeZ;
};
