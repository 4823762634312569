/*
 * Builds the scene's default file list from a data folder and opens single VXO files to be read
 * into a volume.
 */
#include "scene/SceneFiles.h"

#include "voxel/DataFile.h"
#include "voxel/VoxelTextObject.h"

const char* const kModelFiles[8] = {
    "cavity.vxo", "artilery.vxo", "soldier1.vxo", "tank1.vxo",
    "tank2.vxo",  "tank3.vxo",    "artilery2.vxo", "balista.vxo",
};

std::string shippedMapFile(int number)
{
    return "hm" + std::to_string(number) + ".vxo";
}

SceneFiles sceneFilesIn(const std::string& folder)
{
    SceneFiles files;
    for (int slot = 0; slot < 8; ++slot)
        files.models[slot] = folder + "/" + kModelFiles[slot];
    // Map numbers start at 1, so folder "data" yields data/hm1.vxo to data/hm4.vxo.
    for (int number = 1; number <= kShippedMapCount; ++number)
        files.maps.push_back(folder + "/" + shippedMapFile(number));
    // Unlike the models and maps, this path does not depend on folder.
    files.glyphs = kGlyphFile;
    return files;
}

bool readVxoFile(const std::string& path, VoxelObject& object)
{
    FILE* stream = openDataFile(path.c_str());
    if (!stream)
        return false;
    return object.loadVXO(stream, path.c_str());
}
