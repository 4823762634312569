#include "scene/VoxSceneNode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "scene/ModelClipping.h"
#include "scene/ModelRow.h"
#include "scene/TextPlacement.h"

using namespace irr;

s32 getGroundHeight(const VoxelObject& volume, s32 x, s32 z)
{
    if (x < 0 || x > volume.sizeX - 1 || z < 0 || z > volume.sizeZ - 1 || volume.sizeY <= 0 ||
        !volume.cells)
        return -1;
    for (s32 y = 0; y < volume.sizeY; ++y)
        if (volume.getVoxel(x, y, z) == 0)
            return y;
    return -1;
}

std::vector<ModelFootprint> VoxSceneNode::rowFootprints() const
{
    std::vector<ModelFootprint> footprints;
    for (const VoxelObject& model : models)
        footprints.push_back(ModelFootprint{model.sizeX, model.sizeZ});
    return footprints;
}

bool VoxSceneNode::standsBeyondTerrain(s64 x) const
{
    const bool terrainLoaded = mapObject.sizeX > 0 && mapObject.sizeZ > 0;
    return terrainLoaded && (x > s64(mapObject.sizeX) - 1 || kRowZ > mapObject.sizeZ - 1);
}

void VoxSceneNode::reportPlacement(size_t slot, s64 x)
{
    const VoxelObject& model = models[slot];
    if (model.sizeX <= 0 || model.sizeY <= 0 || model.sizeZ <= 0 || mapObject.sizeX <= 0 ||
        mapObject.sizeZ <= 0)
        return;
    if (!reportedBeyondTerrain[slot] && standsBeyondTerrain(x))
    {
        reportedBeyondTerrain[slot] = true;
        std::fprintf(stderr,
                     "tessara: model %s/%s stands at x %lld, z %d in the row, beyond the %d by %d "
                     "terrain: it is not shown\n",
                     dataFolder.c_str(), kModelFiles[slot], static_cast<long long>(x), kRowZ,
                     mapObject.sizeX, mapObject.sizeZ);
        std::fflush(stderr);
    }
    const f32 windowHeight = box.MaxEdge.Y - box.MinEdge.Y;
    const bool fitsSomewhere = model.sizeX <= kWindowSide && model.sizeZ <= kWindowSide &&
                               f32(model.sizeY) <= windowHeight;
    if (!reportedTooLarge[slot] && !fitsSomewhere)
    {
        reportedTooLarge[slot] = true;
        std::fprintf(stderr,
                     "tessara: model %s/%s (%dx%dx%d) is larger than the %dx%gx%d window: "
                     "only its part inside the window is shown\n",
                     dataFolder.c_str(), kModelFiles[slot], model.sizeX, model.sizeY, model.sizeZ,
                     kWindowSide, f64(windowHeight), kWindowSide);
        std::fflush(stderr);
    }
}

void VoxSceneNode::render()
{
    if (!IsVisible || !SceneManager->getActiveCamera())
        return;

    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(material);

    box.reset(scrollPosition);
    box.addInternalPoint(scrollPosition.X + kWindowSide, f32(windowHeight),
                         scrollPosition.Z + kWindowSide);

    modelAngle += 0.5f;

    for (VoxelObject& model : models)
        model.material.Wireframe = mapObject.material.Wireframe;

    // The row's positions are in 64 bits: eight widths of up to 2^31 - 1
    // cells add up past what 32 bits hold. A model standing past the
    // window's far edge is not drawn, and every later one stands further
    // still. A model is drawn while its spot on the terrain is inside the
    // window and some of it is inside the box, cut to the box.
    const std::vector<s64> rowX = modelRowX(rowFootprints());
    for (size_t slot = 0; slot < rowX.size(); ++slot)
        reportPlacement(slot, rowX[slot]);
    const s64 farthestX = s64(std::min(f64(box.MaxEdge.X), f64(INT32_MAX)));
    for (size_t slot = 0; slot < rowX.size(); ++slot)
    {
        const s64 x = rowX[slot];
        if (x > farthestX)
            break;
        VoxelObject& model = models[slot];
        const s32 ground = getGroundHeight(mapObject, s32(x), kRowZ);
        const core::vector3df position(f32(x), f32(ground + model.sizeY / 2), f32(kRowZ));
        const core::aabbox3df modelBox = turningModelBox(model, position);
        const bool spotInWindow = position.X >= box.MinEdge.X && position.X <= box.MaxEdge.X &&
                                  position.Z >= box.MinEdge.Z && position.Z <= box.MaxEdge.Z;
        if (spotInWindow && !standsBeyondTerrain(x) && box.intersectsWithBox(modelBox))
            drawModelInBox(driver, model, position, core::vector3df(0, modelAngle, 0), box,
                           modelBox);
    }

    mapObject.render(driver, box);
    particleSystem.render(driver, box);

    // The text stands near the back of the window, leaning back so that it
    // faces the camera, in front of whatever terrain rises there: it gets a
    // depth buffer of its own. Without a built text there is nothing to
    // show: an empty mesh would make render mesh the whole glyph sheet.
    textObject.material.Wireframe = mapObject.material.Wireframe;
    if (textObject.primitiveCount > 0)
    {
        driver->clearZBuffer();
        textObject.drawAt(driver, textPlace(scrollPosition, cameraLift()),
                          core::vector3df(kTextLean, 0, 0), box);
    }

    if (DebugDataVisible & scene::EDS_BBOX)
        driver->draw3DBox(box, video::SColor(255, 255, 255, 255));
}
