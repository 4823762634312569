/*
 * Copies the engine camera's settings into the renderer's camera.
 */
#include "scene/FineView.h"

using namespace irr;

FineCamera fineCameraOf(const scene::ICameraSceneNode& camera)
{
    const core::vector3df halfCell(0.5f, 0.5f, 0.5f);
    FineCamera fine;
    // Position and target shift alike, which keeps the viewing direction; up is a direction and
    // stays unshifted.
    fine.position = camera.getPosition() + halfCell;
    fine.target = camera.getTarget() + halfCell;
    fine.up = camera.getUpVector();
    fine.fovY = camera.getFOV();
    fine.aspect = camera.getAspectRatio();
    fine.nearValue = camera.getNearValue();
    fine.farValue = camera.getFarValue();
    return fine;
}
