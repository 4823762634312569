#include "scene/VoxSceneNode.h"
#include "particles/SceneEmitters.h"
#include "voxel/DataFile.h"

#include <cstdio>
#include <string>

using namespace irr;

s32 gMapIndex = 1;

// One file per slot of models; slot 0 is also the shape of the holes that
// exploding particles carve.
const char* const kModelFiles[8] = {
    "cavity.vxo", "artilery.vxo", "soldier1.vxo", "tank1.vxo",
    "tank2.vxo",  "tank3.vxo",    "artilery2.vxo", "balista.vxo",
};

namespace {

// Reads the file into object; a file that cannot be opened is reported and
// leaves the object as it was. True when the object holds the file's volume.
bool loadInto(VoxelObject& object, const char* path)
{
    FILE* stream = openDataFile(path);
    if (!stream)
        return false;
    return object.loadVXO(stream, path);
}

} // namespace

void VoxSceneNode::loadScene()
{
    for (int i = 0; i < 8; ++i)
    {
        models[i].builder.centred = true;
        loadInto(models[i], (dataFolder + "/" + kModelFiles[i]).c_str());
    }

    const std::string heightmap = dataFolder + "/hm" + std::to_string(gMapIndex) + ".vxo";
    loadHeightmap(heightmap.c_str());
    ++gMapIndex;
    if (gMapIndex > 4)
        gMapIndex = 1;

    setupSceneEmitters(particleSystem, gravityAffector, &mapObject, models);
    loadSceneText(textObject);
}

void VoxSceneNode::reloadHeightmap()
{
    // The file the terrain's cells came from, which after a failed load is
    // not the one gMapIndex last named. None yet: there is nothing to undo.
    if (!heightmapFile.empty())
    {
        const std::string path = heightmapFile;
        loadHeightmap(path.c_str());
    }
    setupSceneEmitters(particleSystem, gravityAffector, &mapObject, models);
}

void VoxSceneNode::loadHeightmap(const char* path)
{
    mapObject.builder.heightShading = true;
    if (loadInto(mapObject, path))
        heightmapFile = path;
    // Also after a failed read: the tree then covers what the terrain still holds.
    mapObject.buildTree();
}
