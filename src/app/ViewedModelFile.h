#pragma once
// Reading the one model the viewer shows: a .vxo file as the demo reads it,
// or a .vox file flattened as the vxo tool's import flattens it. The whole
// file is read into memory first; every size is checked before it is used.

#include <cstddef>
#include <string>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

// The largest side a model the viewer shows may have, in cells.
const irr::s32 kViewerMaxSide = 256;
// The largest file the viewer reads: far above a model of the largest
// sides with the largest palette, in either format.
const size_t kViewerMaxFileBytes = size_t(1) << 30;

struct ViewedModel
{
    std::string path;     // as given
    PlainVolume volume;   // colours as the demo draws them (lightened)
    size_t voxels = 0;    // cells that are not empty
};

// Whether the name ends in .vox or .vxo, in any case.
bool isModelFileName(const std::string& name);

// Reads path into model. False with why (one line, without the path) for a
// name that is neither .vox nor .vxo, anything but a regular file, a file
// that cannot be read whole, one that is refused by its format's reader or
// ends early, a model with no voxel or with a side over kViewerMaxSide.
bool readViewedModel(const std::string& path, ViewedModel& model, std::string& why);
