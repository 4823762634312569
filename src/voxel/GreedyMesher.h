#pragma once
// The greedy face mesher's scratch tables, shared by every CubeMeshBuilder.
// Meshing runs on the main thread only and is never re-entered, so one set
// of tables serves the whole program.
//
// sliceMask holds the run records of the slice being meshed, cell (c, r) of
// a slice W cells wide at r * W + c. A record stands in the cell of its
// run's first column and first row and packs (width << 8) | value, where
// value is the cells' value (1 to 255) and width the run's length in cells;
// every other cell is 0. The table is all zeros between slices.
//
// sliceRuns lists the cells of one slice that hold a record, row by row and
// left to right along each row.
//
// regionBits holds, for the region being meshed and a border of one cell
// around it, one bit per cell that is set when the cell is solid, in rows
// along x; and the visible left or right faces of the region in rows along
// z, the rows of those slices' masks.
//
// The tables grow to the largest slice or region meshed and never shrink:
// once they have seen their largest input, meshing allocates nothing but the
// growth of the mesh buffers.

#include <cstddef>
#include <irrlicht.h>

// A zero-filled array that grows to the largest size asked for.
template <class T>
struct ScratchTable
{
    T* cells = nullptr;
    size_t capacity = 0;

    // Makes room for count cells. A table that grows starts again all zero:
    // the tables hold nothing between uses, so nothing is copied.
    void reserve(size_t count);
};

extern ScratchTable<irr::u64> sliceMask;
extern ScratchTable<irr::u32> sliceRuns;
extern ScratchTable<irr::u64> regionBits;

// Makes sliceMask, all zeros, for the first builder ever constructed;
// later builders find it made.
void prepareSliceMask();

// colour.getInterpolated(opaque black, d), the blend that shades faces;
// results are remembered, as a mesh asks for the same few many times.
irr::video::SColor towardBlack(irr::video::SColor colour, irr::f32 d);
