#pragma once
// Where a bundle of neighbouring rays may begin its walk through a grid:
// a distance before which none of them can touch a solid cell, found by
// walking one ray through the middle of the bundle over coarse blocks.
//
// The blocks are the 4 by 4 by 4 blocks of an occupancy level, grown by one
// block on every side (the 26 neighbours): a grown block is marked when it
// or any of its neighbours holds a solid cell. Any point in an unmarked
// grown block (its faces included) lies at least a block side (4 cells)
// from every solid cell along each axis. A ray of the bundle is at most
// spread * t from the middle ray at distance t along them (the rays share
// their distances: each direction is 1 along the view axis), so while that
// is less than 4 cells, and the middle ray is in unmarked blocks, every ray
// of the bundle is in open air.

#include <vector>

#include <irrlicht.h>

#include "raycast/GridWalk.h"

class GrownBlocks
{
public:
    // Marks the grown blocks for the walk cells of cells: its blocks, and
    // one block more on every side. Cells outside cells count as empty.
    // Without a level (or cells) nothing is marked and nothing is known:
    // every start is the near end. Allocates only when the blocks outgrow
    // every earlier frame's.
    void build(const WalkCells& cells);

    // The distance t along the ray origin + t * direction (grid space) up
    // to which every ray within spread * t of it, along each axis, stays in
    // open air, from nearest on: at least nearest, at most farthest.
    irr::f32 safeStart(const irr::core::vector3df& origin, const irr::core::vector3df& direction,
                       irr::f32 nearest, irr::f32 farthest, irr::f32 spread) const;

    // Whether grown block (bx, by, bz) is marked, in the level's block
    // numbers; blocks outside the grown range are not.
    bool marked(irr::s32 bx, irr::s32 by, irr::s32 bz) const;

    bool known() const { return usable; }

private:
    bool usable = false;
    irr::s32 first[3] = {0, 0, 0};  // the level's block number of grown block 0 on each axis
    irr::s32 count[3] = {0, 0, 0};  // grown blocks along each axis
    std::vector<irr::u8> marks;     // block x + count[0] * (z + count[2] * y)
    std::vector<irr::u8> scratch;   // the same size, for the passes of the growing
};

// How far along the ray origin + t * direction a bundle's middle ray is
// worth walking: up to farthest, and no farther than where a bundle of that
// spread grows wider than margin. Not past nearest when the ray, nearest or
// the spread cannot be used.
double bundleEnd(const irr::core::vector3df& origin, const irr::core::vector3df& direction,
                 irr::f32 nearest, irr::f32 farthest, irr::f32 spread, double margin);

// Distance t as the rays' distance: rounded down, so never past what was
// proved, and at least nearest.
irr::f32 provenDistance(double t, irr::f32 nearest);

// How far sideways, per unit of distance, the rays may stray from the
// middle ray of their tile: the largest of the offsets, with a margin for
// the rounding of the rays' directions.
irr::f32 beamSpread(irr::f32 halfWidth, irr::f32 halfHeight, irr::f32 spanX, irr::f32 spanY);
