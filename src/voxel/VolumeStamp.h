#pragma once
// Copying one voxel volume into another.

#include <irrlicht.h>

#include "voxel/VoxelObject.h"

// Writes the solid cells of a source volume into destination with the
// source's cell (0, 0, 0) landing on (offsetX, offsetY, offsetZ): their
// value, or 0 when carve is set. Empty source cells leave the destination
// alone. At most extentX by extentY by extentZ source cells are read, never
// more than the source holds, and whatever falls outside the destination is
// clipped away on every side. The source's cells must not be the
// destination's own.
void stampVolume(VoxelObject* destination,
                 irr::s32 offsetX, irr::s32 offsetY, irr::s32 offsetZ,
                 irr::s32 extentX, irr::s32 extentY, irr::s32 extentZ,
                 const irr::u8* sourceCells,
                 irr::s32 sourceSizeX, irr::s32 sourceSizeY, irr::s32 sourceSizeZ,
                 bool carve);

// The per-frame refresh of a grid: the same cells as emptying destination
// and then stampVolume in copy mode with these arguments, written in one
// pass. Where the destination was just emptied, a copy mode stamp leaves
// exactly the source's cells (its empty cells included), so each row is one
// copy of the source's stretch and a fill of the rest, and no cell is
// written twice.
void clearAndStampVolume(VoxelObject* destination,
                         irr::s32 offsetX, irr::s32 offsetY, irr::s32 offsetZ,
                         irr::s32 extentX, irr::s32 extentY, irr::s32 extentZ,
                         const irr::u8* sourceCells,
                         irr::s32 sourceSizeX, irr::s32 sourceSizeY, irr::s32 sourceSizeZ);
