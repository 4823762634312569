#pragma once
// Small terrains and shapes for the particle tests.

#include <vector>

#include <irrlicht.h>

#include "voxel/VoxelMapObject.h"

// Sets the cells of [x0, x1) by [y0, y1) by [z0, z1) of v to value.
void fillCells(VoxelObject& v, irr::s32 x0, irr::s32 y0, irr::s32 z0,
               irr::s32 x1, irr::s32 y1, irr::s32 z1, irr::u8 value);

// Number of cells of v that are not empty.
irr::u32 countSolid(const VoxelObject& v);

// A terrain of the given size whose layers below groundHeight are solid,
// with its chunk tree built (sizes should be multiples of 16).
void makeGround(VoxelMapObject& terrain, irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ,
                irr::s32 groundHeight);

// The leaves of the terrain's chunk tree, in tree order.
std::vector<VoxelMapObjectNode*> terrainLeaves(const VoxelMapObject& terrain);

// The origins (x, z) of the leaves whose knownEmpty mark is clear, as
// x * 1000 + z, sorted; for telling which chunks were invalidated after
// all leaves were marked.
std::vector<irr::s32> unmarkedLeaves(const VoxelMapObject& terrain);

// A seed after which the first rand() is odd (or even).
unsigned seedWithFirstDraw(bool odd);
