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

// The merge in its parts, for a caller that keeps merged cells: the shared
// table, and the value each terrain cell value becomes (renumber[0] is 0).
struct PaletteMergePlan
{
    irr::video::SColor table[kMergedPaletteMax], stored[kMergedPaletteMax];
    irr::s32 count = 0;
    irr::u8 renumber[256];
};
PaletteMergePlan planPaletteMerge(const VoxelObject& grid, const VoxelObject& terrain);
// The same for a terrain of the given colours (shown and stored).
PaletteMergePlan planPaletteMerge(const VoxelObject& grid, const irr::video::SColor* terrainPalette,
                                  const irr::video::SColor* terrainStored, irr::s32 terrainPaletteSize);
// Renumbers the terrain's cells by the plan.
void renumberTerrainCells(const PaletteMergePlan& plan, VoxelObject* terrain);
// Renumbers count cells by a plan's renumber table, as renumberTerrainCells
// does the terrain's: for a caller that reads a terrain's cells again.
void renumberCellValues(irr::u8* cells, size_t count, const irr::u8 (&renumber)[256]);
// Gives grid and terrain the plan's table.
void takeMergedPalette(const PaletteMergePlan& plan, VoxelObject* grid, VoxelObject* terrain);
