#pragma once
// The cells of a grid's walk grown by kGrownReach cells along every axis, a
// bit per cell: a cell is marked when a solid cell of the walk lies within
// kGrownReach cells of it along each axis. Any point of an unmarked cell
// (its faces included) lies at least kGrownReach cells from every solid
// cell along some axis. It takes a bundle of rays the last cells toward a
// surface that the grown blocks (BeamStart.h) cannot: see safeStart.

#include <vector>

#include <irrlicht.h>

#include "raycast/GridWalk.h"

const irr::s32 kGrownReach = 2;

class GrownCells
{
public:
    // Marks the grown cells for cells: its own cells and kGrownReach more
    // on every side. Cells outside cells count as empty. Without cells
    // nothing is known. Allocates only when the cells outgrow every earlier
    // frame's.
    void build(const WalkCells& cells);

    // From a distance from on the ray origin + t * direction (grid space)
    // up to which every ray within spread * t of it (along each axis) is
    // known to be in open air, the distance up to which it still is: at
    // least from, at most farthest.
    irr::f32 safeStart(const irr::core::vector3df& origin, const irr::core::vector3df& direction,
                       irr::f32 from, irr::f32 farthest, irr::f32 spread) const;

    // Whether the grown cell (x, y, z) in the grid's cells is marked; cells
    // outside the grown range are not.
    bool marked(irr::s32 x, irr::s32 y, irr::s32 z) const;

    bool known() const { return usable; }

private:
    // The passes of the growing over layer y (grown cells): the window's
    // cells packed and grown along x, then along z, then along y.
    void packLayer(const WalkCells& cells, irr::s32 y);
    void growLayerAlongZ(irr::s32 y);
    void growLayerAlongY(irr::s32 y);

    bool usable = false;
    irr::s32 first[3] = {0, 0, 0};  // the grid's cell of grown cell 0 on each axis
    irr::s32 count[3] = {0, 0, 0};  // grown cells along each axis
    irr::s32 wordsPerRow = 0;       // 64 cells along x per word
    std::vector<irr::u64> bits;     // row (y, z) at (z + count[2] * y) * wordsPerRow
    std::vector<irr::u64> scratch;  // the same size, for the passes of the growing
};
