#pragma once
// What the tests of the generated data share: the files as the program
// names them, loading through the program's own reader, and the model row.

#include <string>
#include <vector>

#include "scene/VoxSceneNode.h"
#include "voxel/VoxelObject.h"

// The scene's model files (kModelFiles) as paths from the program's folder,
// in the order of the model slots.
extern const std::vector<std::string> kModelPaths;
extern const char* const kHeightmapFiles[4];

// Opens path as the program does and reads it with loadVXO; false when the
// file is missing or not a VXO file.
bool loadDataFile(const char* path, VoxelObject& object);

// The x of each model in the row: the first at 30, each next one the
// previous model's sizeX + 8 further on.
std::vector<int> modelRowPositions(const VoxelObject (&models)[8]);

// Lowest empty cell of column (x, z), or -1 outside the volume or for a
// column that is solid to the top: where a model standing there rests.
int groundHeight(const VoxelObject& volume, int x, int z);
