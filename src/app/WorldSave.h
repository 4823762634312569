#pragma once
// F5: the terrain as it stands, every hole carved so far, saved as a VXO
// file named after the local time ("tessara-YYYYMMDD-HHMMSS.vxo", "-N" when
// the name is taken), and beside it, under the same name, as a .vox model
// when it fits one (at most 256 cells on every side). The files are new:
// nothing that stands is written over.

#include <string>
#include <vector>

#include "volume/PlainVolume.h"
#include "voxel/VoxelObject.h"

// The paths written, the .vxo first; empty when nothing was.
struct SavedVolumeFiles
{
    std::vector<std::string> paths;
};

// Writes volume (colours as stored) into folder as above and prints each
// path written on standard output; a file that cannot be written is named
// on standard error with the reason. For any volume the program shows:
// the terrain, and a single model.
SavedVolumeFiles saveVolumeFiles(const PlainVolume& volume, const std::string& folder);

// A drawn object's cells and colours (voxel/StoredVolume.h) saved with
// saveVolumeFiles, so that the .vxo, read back, draws the same: F5 saves
// the terrain with it; a single model on show is saved the same way.
SavedVolumeFiles saveDrawnVolume(const VoxelObject& object, const std::string& folder);
