#include "scene/VoxSceneNode.h"
#include "particles/SceneEmitters.h"
#include "voxel/DataFile.h"
#include "voxel/PaletteMerge.h"
#include "voxel/VxoFile.h"

#include <cstdio>
#include <string>

using namespace irr;

namespace {

// The terrain is cropped to whole chunks of this many cells on every side.
const s32 kChunkCells = 16;

// Whether the file begins with an accepted VXO header, which a reader that
// reads VXO as VXO (SceneFiles::readsVxoAsVxo) reads as the demo reads its
// own files.
bool startsAsVxo(const std::string& path)
{
    FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream)
        return false;
    VxoHeader header;
    const bool accepted = readVxoHeader(stream, header);
    std::fclose(stream);
    return accepted;
}

} // namespace

void VoxSceneNode::loadScene()
{
    mapObject.finishMeshingAhead();  // the terrain's cells and palette change
    for (int i = 0; i < 8; ++i)
    {
        models[i].builder.centred = true;
        readFile(files.models[i], models[i]);
    }

    // An index outside the cycle (set from outside, or a cycle shortened
    // since) starts it again at its first map.
    const s32 mapCount = s32(files.maps.size());
    if (mapIndex < 1 || mapIndex > mapCount)
        mapIndex = 1;
    if (mapCount > 0)
        loadMergedHeightmap(files.maps[size_t(mapIndex - 1)]);
    ++mapIndex;
    if (mapIndex > mapCount)
        mapIndex = 1;

    setupSceneEmitters(particleSystem, gravityAffector, explodeAffector, &mapObject, models);
    loadSceneText(textObject, files.glyphs.c_str());
    // The grid receives the terrain's cell values every frame: both must
    // name colours alike (a heightmap loaded above is merged already).
    if (mapCount == 0)
        mergePalettes(raycaster.grid, &mapObject);
}

void VoxSceneNode::reloadHeightmap()
{
    mapObject.finishMeshingAhead();  // the terrain's cells and palette change
    // The file the terrain's cells came from, which after a failed load is
    // not the one mapIndex last named. None yet: there is nothing to undo.
    if (!heightmapFile.empty())
    {
        const std::string path = heightmapFile;
        loadMergedHeightmap(path);
    }
    else
        mergePalettes(raycaster.grid, &mapObject);
    setupSceneEmitters(particleSystem, gravityAffector, explodeAffector, &mapObject, models);
}

void VoxSceneNode::loadMergedHeightmap(const std::string& path)
{
    // A terrain shown before comes back from what was kept of it, exactly
    // as a read of its file would give it: the grid fits its height before
    // the merge, as after a read.
    if (!keepTerrains)
        keptTerrains.dropAll();
    s32 keptHeight = 0;
    if (keepTerrains && keptTerrains.holdsCurrent(path, keptHeight))
        raycaster.fitTerrainHeight(keptHeight > 0 ? keptHeight : kWindowHeight);
    if (keepTerrains && keptTerrains.restore(path, mapObject, raycaster.grid, pool))
    {
        mapObject.builder.heightShading = true;
        ++terrainLoads;
        heightmapFile = path;
        fitWindowToTerrain();
        return;
    }
    FileStamp stamp;
    const bool stamped = keepTerrains && stampOfFile(path, stamp);
    if (keepTerrains)
        keptTerrains.keepShown(mapObject);
    const u32 readsBefore = terrainReads;
    loadHeightmap(path.c_str());
    const bool read = terrainReads != readsBefore;
    if (keepTerrains && !read)
    {
        keptTerrains.giveBackCells(mapObject);
        mapObject.buildTree();
    }
    // The grid receives the terrain's cell values every frame: both must
    // name colours alike; the file's cells come in the file's numbering.
    const std::vector<video::SColor> filePalette(mapObject.palette, mapObject.palette + mapObject.paletteSize);
    const std::vector<video::SColor> fileStored(mapObject.storedPalette,
                                                mapObject.storedPalette + mapObject.paletteSize);
    const PaletteMergePlan plan = planPaletteMerge(*raycaster.grid, mapObject);
    renumberTerrainCells(plan, &mapObject);
    takeMergedPalette(plan, raycaster.grid, &mapObject);
    if (stamped && read)
        keptTerrains.keepRead(path, stamp, mapObject, filePalette, fileStored, plan,
                              !files.read || (files.readsVxoAsVxo && startsAsVxo(path)), pool);
}

void VoxSceneNode::loadHeightmap(const char* path)
{
    mapObject.builder.heightShading = true;
    const bool read = readFile(path, mapObject);
    ++terrainLoads;
    if (read)
    {
        heightmapFile = path;
        ++terrainReads;
    }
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

bool VoxSceneNode::readFile(const std::string& path, VoxelObject& object)
{
    return files.read ? files.read(path, object) : readVxoFile(path, object);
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
