#pragma once
// The large .vox scene the benchmarks of outside files read: made here from
// a fixed seed, so every run reads the same bytes.

#include <vector>
#include <irrlicht.h>

// A scene of 256 by 256 by 256 cells with about two million voxels.
std::vector<irr::u8> makeVoxScene();
