#include "scene/VoxSceneNode.h"

#include <algorithm>
#include <cstdint>

using namespace irr;

namespace {

// Where the row of models begins, the gap between two models and the depth
// the whole row stands at, in terrain cells.
const s32 kRowStartX = 30;
const s32 kRowGap = 8;
const s32 kRowZ = 64;

// Where the voxel text stands in the window, and how far it leans back
// (degrees about x) to face the camera.
const f32 kTextInsetX = 1.0f;
const f32 kTextHeight = 40.0f;
const f32 kTextDepth = 108.0f;
const f32 kTextLean = 20.0f;

} // namespace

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

    // The row's positions in 64 bits: eight widths of up to 2^31 - 1 cells
    // add up past what 32 bits hold. A model standing past the window's far
    // edge is not drawn, and every later one stands further still.
    const s64 farthestX = s64(std::min(f64(box.MaxEdge.X), f64(INT32_MAX)));
    s64 x = kRowStartX;
    for (VoxelObject& model : models)
    {
        if (x > farthestX)
            break;
        const s32 ground = getGroundHeight(mapObject, s32(x), kRowZ);
        const core::vector3df position(f32(x), f32(ground + model.sizeY / 2), f32(kRowZ));
        model.drawAt(driver, position, core::vector3df(0, modelAngle, 0), box);
        x += s64(model.sizeX) + kRowGap;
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
        textObject.drawAt(driver,
                          core::vector3df(scrollPosition.X + kTextInsetX, kTextHeight + cameraLift(),
                                          scrollPosition.Z + kTextDepth),
                          core::vector3df(kTextLean, 0, 0), box);
    }

    if (DebugDataVisible & scene::EDS_BBOX)
        driver->draw3DBox(box, video::SColor(255, 255, 255, 255));
}
