#pragma once
// Writing VXO files (the format is described in voxel/VxoFile.h), for the
// data generator, the vxo tool and the tests; the program only reads them.

#include <vector>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

// The bytes of a VXO file holding the volume, its colours as stored.
std::vector<irr::u8> encodeVxo(const PlainVolume& volume);

// Writes the volume to a file; false when the file cannot be written.
bool writeVxoFile(const char* path, const PlainVolume& volume);
