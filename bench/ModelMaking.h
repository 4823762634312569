#pragma once
// The models the benchmarks bring in and view, made from fixed seeds.

#include <vector>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

// A .vox scene: 300 models of 24 to 40 cells a side, each a rough ball of
// about 7000 voxels, placed by turned transforms under one group over a
// 256-cell cube; about two million voxels once flattened.
std::vector<irr::u8> makeVoxScene();

// A .vox file of one model: a solid flattened ball 200 cells across and 96
// high, about two million voxels, in horizontal bands of forty colours
// broken by a checker of 16-cell squares.
std::vector<irr::u8> makeVoxBlob();

// A model of the given size: an egg filling the box, ridged round its
// middle, in bands of sixteen colours.
PlainVolume makeShapedModel(irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ);
