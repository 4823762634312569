#pragma once
// Copying one voxel volume into another, and giving two volumes one
// colour table so that cell values copied between them keep their colours.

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

// Most colours a shared table holds: a cell byte names at most 255.
const irr::s32 kMergedPaletteMax = 255;

// Gives grid and terrain the same table: the grid's colours in their places,
// then the terrain's colours that the grid lacks, in the terrain's order,
// each once. The terrain's cells are renumbered into that table; values
// above the terrain's old palette are left as they are. A terrain colour
// that no longer fits into kMergedPaletteMax entries is drawn in the
// nearest colour of the table (least squared red, green, blue distance).
void mergePalettes(VoxelObject* grid, VoxelObject* terrain);
