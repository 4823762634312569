#pragma once
// The greedy face mesher's scratch table, shared by every CubeMeshBuilder.
//
// A mask cell holds one run record: the voxel value (0 = nothing to draw),
// the run's height in rows and its width in cells. A record stands in the
// cell of its run's first column and first row; every other cell of the run
// has width 0. Counts are full 32-bit numbers, so any run, stack or value
// that a VXO file can hold fits.

#include <irrlicht.h>

struct SliceRecord
{
    irr::u32 value;
    irr::u32 height;
    irr::u32 width;
};

// The table; it grows (and never shrinks) to the largest slice meshed.
extern SliceRecord* sliceMask;
extern irr::u32 sliceMaskCapacity;

// Clears the table once, on the first builder ever constructed.
void prepareSliceMask();

// Makes room for a slice of the given cell count; new cells are zero.
void reserveSliceMask(irr::u32 cellCount);
