#pragma once
// A ray walk through a voxel grid from any origin in any direction, cell by
// cell in the order the ray passes through them (a 3D DDA): the ray is cut
// to the grid's box first, so a ray from outside starts where it enters and
// a ray that misses the box takes no step.
//
// Grid space: cell (x, y, z) covers x .. x + 1, y .. y + 1, z .. z + 1; the
// box is 0 .. size on each axis. Where the ray crosses two or three cell
// faces at the same distance it steps along x first, then y, then z.

#include <irrlicht.h>

#include "raycast/GridView.h"
#include "raycast/OccupancyLevel.h"

struct GridHit
{
    bool hit = false;
    irr::s32 x = 0, y = 0, z = 0;  // the first solid cell on the ray
    // Outward normal of the face the ray entered the cell through; all 0
    // when the ray starts inside the cell.
    irr::s32 normalX = 0, normalY = 0, normalZ = 0;
    // Where the ray enters the cell, in lengths of the direction given.
    irr::f32 distance = 0.0f;
    // Cells looked at, plus empty blocks passed over by the skipping walk;
    // 0 for a ray that misses the box.
    irr::s32 steps = 0;
};

// Walks every cell from the ray's start in the box to the first solid cell
// or out of the box.
GridHit walkGrid(const GridView& grid, const irr::core::vector3df& origin,
                 const irr::core::vector3df& direction);

// The same walk, passing over each empty block of level (built for grid) in
// one step: the same hit, face and distance, in fewer steps.
GridHit walkGridSkipping(const GridView& grid, const OccupancyLevel& level,
                         const irr::core::vector3df& origin,
                         const irr::core::vector3df& direction);

// A box of whole cells of a grid: cells low[a] .. high[a] - 1 on axis a.
struct CellBox
{
    irr::s32 low[3];
    irr::s32 high[3];
};

// The skipping walk through the part of grid inside box alone, as if the
// grid ended there: the ray is cut to the box (itself cut to the grid), and
// a hit's face is the face of the box where the ray enters through it. The
// blocks of level stay those of the whole grid.
GridHit walkGridSkipping(const GridView& grid, const OccupancyLevel& level, const CellBox& box,
                         const irr::core::vector3df& origin,
                         const irr::core::vector3df& direction);

// A grid, its level and a box of its cells, checked and cut to the grid
// once for any number of walks through them.
struct WalkCells
{
    GridView grid{nullptr, 0, 0, 0};
    const OccupancyLevel* level = nullptr;  // null when none was built for grid
    irr::s32 low[3] = {0, 0, 0};            // the box cut to the grid: cells low[a] ..
    irr::s32 size[3] = {0, 0, 0};           // low[a] + size[a] - 1 on axis a
};

// The cells of box in grid, with level when it was built for grid.
WalkCells walkCellsOf(const GridView& grid, const OccupancyLevel* level, const CellBox& box);

// The walk through the cells, skipping as walkGridSkipping with a box does
// when they have a level, else cell by cell.
GridHit walkGridSkipping(const WalkCells& cells, const irr::core::vector3df& origin,
                         const irr::core::vector3df& direction);

// The same walk, resumed at distance resumeAt (in lengths of direction from
// origin) on the caller's word that the walk from origin meets no solid
// cell at that distance or nearer (it enters its first one, if any,
// farther on): it goes on from the cell, and with the numbers, the walk
// from origin would have there, so that a hit, its face and its distance
// are that walk's to the bit. Steps are counted from resumeAt; a ray that
// leaves the cells first takes none. A resumeAt before the ray's start in
// the cells changes nothing.
GridHit walkGridSkippingFrom(const WalkCells& cells, const irr::core::vector3df& origin,
                             const irr::core::vector3df& direction, irr::f32 resumeAt);
