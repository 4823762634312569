#pragma once
// Small volumes and hand-aimed rays for the ray caster's tests.

#include <vector>
#include <irrlicht.h>

#include "raycast/VoxelRaycaster.h"
#include "voxel/VoxelObject.h"

// Gives volume an empty sizeX by sizeY by sizeZ volume with this palette.
void makeVolume(VoxelObject& volume, irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ,
                const std::vector<irr::video::SColor>& palette);

void setCell(VoxelObject& volume, irr::s32 x, irr::s32 y, irr::s32 z, irr::u8 value);

// Fills every cell with a value that depends on its position and on seed,
// about one cell in five empty: a source whose every copied cell is
// recognisable and whose holes must stay transparent.
void fillPattern(VoxelObject& volume, irr::u32 seed);

// Fills every cell with value.
void fillAll(VoxelObject& volume, irr::u8 value);

// Columns of varying height (6 to 38 cells) over the whole of the volume,
// their values cycling through 1, 2 and 3.
void fillHills(VoxelObject& volume);

// The palette as a list, to compare palettes in one assertion.
std::vector<irr::u32> paletteOf(const VoxelObject& volume);

// Marks every ray of the table as never traced.
void disableAllRays(VoxelRaycaster& raycaster);

// Gives ray (row, column) of the table a hand-chosen path and stretch of
// steps; its column, row and pixel index stay.
VoxelRay& aimRay(VoxelRaycaster& raycaster, irr::s32 row, irr::s32 column,
                 irr::core::vector3df origin, irr::core::vector3df direction,
                 irr::s32 entryStep, irr::s32 exitStep);

VoxelRay& rayAt(VoxelRaycaster& raycaster, irr::s32 row, irr::s32 column);
