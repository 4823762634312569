#pragma once
// A drawn volume as a VXO file would store it, so that the file, read back,
// draws the same cells in the same colours.

#include <irrlicht.h>

#include "volume/PlainVolume.h"
#include "voxel/VoxelObject.h"

// The object's sizes and cells, and its stored palette (the colours as the
// files hold them, before the drawing lightens them). A cell value with no
// palette entry, which the program draws opaque white, gets a white entry,
// so that every value the cells hold has its colour.
PlainVolume storedVolumeOf(const VoxelObject& object);
