#include "scene/VoxSceneNode.h"
#include "particles/SceneEmitters.h"
#include "voxel/DataFile.h"

#include <cstdio>

using namespace irr;

s32 gMapIndex = 1;

namespace {

// One file per slot of models; slot 0 is also the shape of the holes that
// exploding particles carve.
const char kModelFiles[8][64] = {
    "data/cavity.vxo", "data/artilery.vxo", "data/soldier1.vxo", "data/tank1.vxo",
    "data/tank2.vxo",  "data/tank3.vxo",    "data/artilery2.vxo", "data/balista.vxo",
};

// Reads the file into object; a file that cannot be opened is reported and
// leaves the object as it was.
void loadInto(VoxelObject& object, const char* path)
{
    if (FILE* stream = openDataFile(path))
        object.loadVXO(stream);
}

} // namespace

void VoxSceneNode::loadScene()
{
    for (int i = 0; i < 8; ++i)
    {
        models[i].builder.centred = true;
        loadInto(models[i], kModelFiles[i]);
    }

    char heightmap[64];
    std::snprintf(heightmap, sizeof heightmap, "data/hm%d.vxo", int(gMapIndex));
    mapObject.builder.heightShading = true;
    loadInto(mapObject, heightmap);
    // Also after a failed read: the tree then covers what the terrain still holds.
    mapObject.buildTree();
    ++gMapIndex;
    if (gMapIndex > 4)
        gMapIndex = 1;

    setupSceneEmitters(particleSystem, gravityAffector, &mapObject, models);
    loadSceneText(textObject);
}
