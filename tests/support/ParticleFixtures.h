#pragma once
// Small terrains and shapes for the particle tests.

#include <vector>

#include <irrlicht.h>

#include "VolumeBuilder.h"
#include "voxel/VoxelMapObject.h"

// Number of cells of v that are not empty.
irr::u32 countSolid(const VoxelObject& v);

// A terrain of the given size whose layers below groundHeight are solid,
// with its chunk tree built (sizes should be multiples of 16).
void makeGround(VoxelMapObject& terrain, irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ,
                irr::s32 groundHeight);

// The origins (x, z) of the leaves whose knownEmpty mark is clear, as
// x * 1000 + z, sorted; for telling which chunks were invalidated after
// all leaves were marked.
std::vector<irr::s32> unmarkedLeaves(const VoxelMapObject& terrain);

// A seed after which the first rand() is odd (or even).
unsigned seedWithFirstDraw(bool odd);
