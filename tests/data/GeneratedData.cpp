/*
 * Resolves data files by paths relative to the working directory, loads them, and computes from
 * the loaded volumes where models stand.
 */
#include "GeneratedData.h"

#include <cstdio>

const std::vector<std::string> kModelPaths = [] {
    std::vector<std::string> paths;
    for (const char* file : kModelFiles)
        paths.push_back(std::string("data/") + file);
    return paths;
}();

const char* const kHeightmapFiles[4] = {"data/hm1.vxo", "data/hm2.vxo", "data/hm3.vxo", "data/hm4.vxo"};

bool loadDataFile(const char* path, VoxelObject& object)
{
    FILE* file = std::fopen(path, "rb");
    // A failed open short-circuits, so loadVXO never receives a null file.
    return file && object.loadVXO(file);
}

std::vector<int> modelRowPositions(const VoxelObject (&models)[8])
{
    std::vector<int> positions;
    int x = 30;
    for (const VoxelObject& model : models)
    {
        positions.push_back(x);
        // Widths 20 and 12 put the first three models at 30, 58 and 78.
        x += model.sizeX + 8;
    }
    return positions;
}

int groundHeight(const VoxelObject& volume, int x, int z)
{
    if (x < 0 || z < 0 || x >= volume.sizeX || z >= volume.sizeZ)
        return -1;
    // Scanning upwards stops at the first gap, even one beneath an overhang.
    for (int y = 0; y < volume.sizeY; ++y)
        if (volume.getVoxel(x, y, z) == 0)
            return y;
    return -1;
}
