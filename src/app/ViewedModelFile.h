#pragma once
// Reading the one model the viewer shows: a VXO file or a .vox scene
// (flattened as the vxo tool's import flattens it), through the reader of
// the files the user names (VolumeFiles.h), with a model's sizes.

#include <cstddef>
#include <string>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

struct ViewedModel
{
    std::string path;     // as given
    PlainVolume volume;   // colours as stored (the scene lightens them as it does its models)
    size_t voxels = 0;    // cells that are not empty
};

// Whether the name ends in .vox or .vxo, in any case.
bool isModelFileName(const std::string& name);

// Reads path into model. False with why (one line, without the path) for a
// name that is neither .vox nor .vxo, anything but a regular file, a file
// that cannot be read whole, one that holds neither format, is refused by
// its format's reader or ends early, a model with no voxel or with a side
// over kModelMaxSide.
bool readViewedModel(const std::string& path, ViewedModel& model, std::string& why);
