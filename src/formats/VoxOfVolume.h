#pragma once
// A demo volume as a single-model .vox file (VoxFile.h's writer): the
// demo's (x, y up, z) become the file's (x, z up, y).

#include <cstddef>
#include <string>
#include <vector>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

// Whether a .vox model can hold the volume: 1 to kVoxMaxModelSide cells on
// every side.
bool fitsVoxModel(const PlainVolume& volume);

// The file's bytes, its palette the volume's colours as stored (a .vox has
// room for 255 of them). False, with a one-line reason, for a volume that
// does not fit a model or a value with no palette entry; voxels counts
// the solid cells written.
bool encodeVoxOfVolume(const PlainVolume& volume, std::vector<irr::u8>& bytes, size_t& voxels,
                       std::string& error);
