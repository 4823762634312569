#include "scene/VoxSceneNode.h"
#include "particles/SceneEmitters.h"
#include "voxel/DataFile.h"
#include "voxel/PaletteMerge.h"

#include <cstdio>
#include <string>

using namespace irr;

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

// The terrain is cropped to whole chunks of this many cells on every side.
const s32 kChunkCells = 16;

} // namespace

void VoxSceneNode::loadScene()
{
    for (int i = 0; i < 8; ++i)
    {
        models[i].builder.centred = true;
        loadInto(models[i], (dataFolder + "/" + kModelFiles[i]).c_str());
    }

    const std::string heightmap = dataFolder + "/hm" + std::to_string(mapIndex) + ".vxo";
    loadHeightmap(heightmap.c_str());
    ++mapIndex;
    if (mapIndex > 4)
        mapIndex = 1;

    setupSceneEmitters(particleSystem, gravityAffector, explodeAffector, &mapObject, models);
    loadSceneText(textObject);
    // The grid receives the terrain's cell values every frame: both must
    // name colours alike.
    mergePalettes(raycaster.grid, &mapObject);
}

void VoxSceneNode::reloadHeightmap()
{
    // The file the terrain's cells came from, which after a failed load is
    // not the one mapIndex last named. None yet: there is nothing to undo.
    if (!heightmapFile.empty())
    {
        const std::string path = heightmapFile;
        loadHeightmap(path.c_str());
    }
    setupSceneEmitters(particleSystem, gravityAffector, explodeAffector, &mapObject, models);
    // The file's cells come back in the file's numbering.
    mergePalettes(raycaster.grid, &mapObject);
}

void VoxSceneNode::loadHeightmap(const char* path)
{
    mapObject.builder.heightShading = true;
    const bool read = loadInto(mapObject, path);
    ++terrainLoads;
    if (read)
        heightmapFile = path;
    const core::vector3di readSize(mapObject.sizeX, mapObject.sizeY, mapObject.sizeZ);
    // Also after a failed read: the tree then covers what the terrain still holds.
    mapObject.buildTree();
    fitWindowToTerrain();
    // A terrain that does not fill one chunk along some axis keeps nothing
    // after the crop: say so rather than show an empty window unexplained.
    const bool croppedAway = mapObject.sizeX == 0 || mapObject.sizeY == 0 || mapObject.sizeZ == 0;
    if (read && croppedAway)
        std::fprintf(stderr,
                     "%s: a terrain of %d by %d by %d cells is under %d cells on some side: "
                     "nothing of it can be shown\n",
                     path, readSize.X, readSize.Y, readSize.Z, kChunkCells);
}

void VoxSceneNode::fitWindowToTerrain()
{
    windowHeight = mapObject.sizeY > 0 ? mapObject.sizeY : kWindowHeight;
    raycaster.fitTerrainHeight(windowHeight);
    mapObject.builder.shadingHeight = windowHeight;
}

f32 VoxSceneNode::cameraLift() const
{
    return windowHeight > kWindowHeight ? f32(windowHeight - kWindowHeight) : 0.0f;
}
