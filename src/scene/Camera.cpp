#include "scene/VoxSceneNode.h"
#include "scene/CameraRig.h"

using namespace irr;

void VoxSceneNode::updateCamera(scene::ICameraSceneNode* camera)
{
    core::vector3df& scroll = scrollPosition;
    if (scroll.X < 0)
        scroll.X = 0;
    if (scroll.Z < 0)
        scroll.Z = 0;
    // Second, so that a terrain narrower than the window leaves x negative.
    if (f32(mapObject.sizeX) < scroll.X + kWindowSide)
        scroll.X = f32(mapObject.sizeX) - kWindowSide;
    if (f32(mapObject.sizeZ) < scroll.Z + kWindowSide)
        scroll.Z = f32(mapObject.sizeZ) - kWindowSide;

    const core::vector3df wanted(scroll.X + kWindowSide / 2, kCameraHeight + cameraLift(),
                                 scroll.Z - kCameraBack);
    const core::vector3df current = camera->getPosition();
    if (current.equals(wanted))
        return;

    // The chunks cut by the window's front edge were meshed for the old depth.
    if (current.Z != wanted.Z && mapObject.root)
        mapObject.root->resetCutNodes();

    camera->setPosition(wanted);
    camera->setTarget(core::vector3df(wanted.X, wanted.Y - kLookDown, wanted.Z + kLookAhead));
}
