/*
 * Fills voxel volumes with known contents and overwrites entries of a ray caster's table by hand.
 * The patterned fills write through setCell(), which fixes the cell order, and aimRay() finds its
 * entry through rayAt(), which fixes the row order.
 */
#include "RaycastFixtures.h"

using namespace irr;

void makeVolume(VoxelObject& volume, s32 sizeX, s32 sizeY, s32 sizeZ,
                const std::vector<video::SColor>& palette)
{
    volume.allocateVolume(sizeX, sizeY, sizeZ, s32(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i)
        volume.palette[i] = palette[i];
}

void setCell(VoxelObject& volume, s32 x, s32 y, s32 z, u8 value)
{
    // X runs fastest, then Z, then Y. In a volume of 4 by 3 (up) by 5, cell (1, 2, 3) is 1 + 4 *
    // (3 + 5 * 2) = 53. Coordinates are not checked.
    volume.cells[x + volume.sizeX * (z + volume.sizeZ * y)] = value;
}

void fillPattern(VoxelObject& volume, u32 seed)
{
    for (s32 y = 0; y < volume.sizeY; ++y)
        for (s32 z = 0; z < volume.sizeZ; ++z)
            for (s32 x = 0; x < volume.sizeX; ++x)
            {
                // Unsigned arithmetic wraps by definition, so the same position and seed give the
                // same value on every run.
                const u32 h = (u32(x) * 73856093u) ^ (u32(y) * 19349663u) ^ (u32(z) * 83492791u) ^ seed;
                const u32 mixed = (h ^ (h >> 13)) * 0x5bd1e995u;
                // Solid cells get 1 to 250, so 0 is left to mean empty.
                setCell(volume, x, y, z, (mixed >> 7) % 5 == 0 ? 0 : u8(1 + (mixed >> 11) % 250));
            }
}

void fillAll(VoxelObject& volume, u8 value)
{
    const size_t count = size_t(volume.sizeX) * size_t(volume.sizeY) * size_t(volume.sizeZ);
    for (size_t i = 0; i < count; ++i)
        volume.cells[i] = value;
}

void fillHills(VoxelObject& volume)
{
    for (s32 z = 0; z < volume.sizeZ; ++z)
        for (s32 x = 0; x < volume.sizeX; ++x)
        {
            // At x = 10, z = 7 this is 6 + 65 % 23 + (1 + 1) % 11 = 6 + 19 + 2 = 27, cut off by
            // sizeY in a lower volume.
            const s32 height = 6 + (x * 3 + z * 5) % 23 + (x / 9 + z / 7) % 11;
            for (s32 y = 0; y < height && y < volume.sizeY; ++y)
                setCell(volume, x, y, z, u8(1 + (x + z + y) % 3));
        }
}

std::vector<u32> paletteOf(const VoxelObject& volume)
{
    std::vector<u32> colours;
    for (s32 i = 0; i < volume.paletteSize; ++i)
        colours.push_back(volume.palette[i].color);
    return colours;
}

void disableAllRays(VoxelRaycaster& raycaster)
{
    for (s32 i = 0; i < raycaster.raysWide * raycaster.raysHigh; ++i)
        raycaster.rays[i].entryStep = 0;
}

VoxelRay& rayAt(VoxelRaycaster& raycaster, s32 row, s32 column)
{
    return raycaster.rays[row * raycaster.raysWide + column];
}

// Returns the table entry itself, not a copy, so a test can go on changing or reading it.
VoxelRay& aimRay(VoxelRaycaster& raycaster, s32 row, s32 column, core::vector3df origin,
                 core::vector3df direction, s32 entryStep, s32 exitStep)
{
    VoxelRay& ray = rayAt(raycaster, row, column);
    ray.origin = origin;
    ray.direction = direction;
    ray.entryStep = entryStep;
    ray.exitStep = exitStep;
    return ray;
}
