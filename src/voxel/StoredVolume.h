#pragma once
// A drawn volume as a VXO file would store it, so that the file, read back,
// draws the same cells in the same colours.

#include <irrlicht.h>

#include "volume/PlainVolume.h"
#include "voxel/VoxelObject.h"

// A stored colour that the program draws as shown (vxoShownColor). Drawing
// lightens half way toward white and so folds two stored values of a
// channel into one shown value; this gives the even one of the two. A
// channel darker than any drawn colour (below 128) is stored as 0.
irr::video::SColor storedColourShownAs(irr::video::SColor shown);

// The object's sizes and cells, and its palette as stored colours. A cell
// value with no palette entry, which the program draws opaque white, gets
// a white entry, so that every value the cells hold has its colour.
PlainVolume storedVolumeOf(const VoxelObject& object);
