#pragma once
// The files a scene is read from: one per slot of the model row, the
// heightmaps M steps through, the voxel text's glyph sheet, and how a file
// is read into a volume.

#include <functional>
#include <string>
#include <vector>

#include "voxel/VoxelObject.h"

// The model files of the shipped data, one per slot of the row, in slot
// order; slot 0 is also the shape of the holes that exploding particles
// carve.
extern const char* const kModelFiles[8];
// The shipped data's heightmaps: hm1.vxo to hm4.vxo.
const int kShippedMapCount = 4;
std::string shippedMapFile(int number);

// Reads the file at path into object; a file that cannot be read is
// reported on the program's output and leaves the object as it was. True
// when the object holds the file's volume.
using VolumeReader = std::function<bool(const std::string& path, VoxelObject& object)>;

struct SceneFiles
{
    std::string models[8];          // the row, slot by slot
    std::vector<std::string> maps;  // the cycle of heightmaps, 1 to 4 of them, in M's order
    std::string glyphs;             // the voxel text's glyph sheet
    VolumeReader read;              // unset: every file is read as VXO
    // With read: it reads a file that begins with a VXO header as
    // readVxoFile does, so such a map can be read again from its file.
    bool readsVxoAsVxo = false;
};

// The shipped data's twelve files in folder, and the glyph sheet at its
// usual path.
SceneFiles sceneFilesIn(const std::string& folder);

// The VXO reader the scene uses unless told otherwise: the file opened as
// a data file (voxel/DataFile.h) and read by VoxelObject::loadVXO.
bool readVxoFile(const std::string& path, VoxelObject& object);
