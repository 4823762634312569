#pragma once
// Giving two volumes one colour table so that cell values copied between
// them keep their colours.

#include <irrlicht.h>

#include "voxel/VoxelObject.h"

// Most colours a shared table holds: a cell byte names at most 255.
const irr::s32 kMergedPaletteMax = 255;

// Gives grid and terrain the same table: the grid's colours in their places,
// then the terrain's colours that the grid lacks, in the terrain's order,
// each once. The terrain's cells are renumbered into that table; values
// above the terrain's old palette are left as they are. A terrain colour
// that no longer fits into kMergedPaletteMax entries is drawn in the
// nearest colour of the table (least squared red, green, blue distance).
void mergePalettes(VoxelObject* grid, VoxelObject* terrain);
