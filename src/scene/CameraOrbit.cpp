#include "scene/CameraOrbit.h"

#include <algorithm>
#include <cmath>

#include "scene/CameraRig.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

// From the camera to the window's centre along z, at rest.
const f32 kToCentre = kCameraBack + kWindowSide / 2;
// Height of the rest line of sight above the window's centre.
const f32 kPivotHeight = kCameraHeight - kLookDown * kToCentre / kLookAhead;

f32 wrapDegrees(f32 degrees)
{
    f32 wrapped = std::fmod(degrees, 360.0f);
    if (wrapped > 180.0f)
        wrapped -= 360.0f;
    if (wrapped <= -180.0f)
        wrapped += 360.0f;
    return wrapped;
}

// Unit vector from the pivot toward the camera.
core::vector3df orbitDirection(f32 yawDegrees, f32 pitchDegrees)
{
    const f32 yaw = yawDegrees * core::DEGTORAD;
    const f32 pitch = pitchDegrees * core::DEGTORAD;
    return core::vector3df(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                           -std::cos(yaw) * std::cos(pitch));
}

} // namespace

f32 orbitRestPitch()
{
    return std::atan2(kLookDown, kLookAhead) * core::RADTODEG;
}

f32 orbitRestDistance()
{
    return std::sqrt(kLookDown * kLookDown + kLookAhead * kLookAhead) * kToCentre / kLookAhead;
}

f32 orbitFarthestDistance()
{
    return 3.0f * orbitRestDistance();
}

f32 orbitNearestDistance(f32 yawDegrees, f32 pitchDegrees)
{
    // The pivot stands over the window's centre; the ray toward the camera
    // leaves the box through the top or through a side, whichever it meets
    // first. The pitch is above the ground, so the bottom is never met.
    const core::vector3df toCamera = orbitDirection(yawDegrees, pitchDegrees);
    const f32 halfSide = kWindowSide / 2;
    f32 exit = (kWindowHeight - kPivotHeight) / toCamera.Y;
    if (std::fabs(toCamera.X) > 0)
        exit = std::min(exit, halfSide / std::fabs(toCamera.X));
    if (std::fabs(toCamera.Z) > 0)
        exit = std::min(exit, halfSide / std::fabs(toCamera.Z));
    return exit + kOrbitClearance;
}

core::vector3df orbitPivot(const core::vector3df& scroll, f32 lift)
{
    return core::vector3df(scroll.X + kWindowSide / 2, kPivotHeight + lift, scroll.Z + kWindowSide / 2);
}

core::vector3df orbitPosition(const core::vector3df& pivot, f32 yawDegrees, f32 pitchDegrees,
                              f32 distance)
{
    return pivot + orbitDirection(yawDegrees, pitchDegrees) * distance;
}

f32 framingDistance(const core::vector3df& halfSize, f32 fovY, f32 aspect)
{
    // The sphere round the box fits the narrower of the two fields of view.
    const f32 radius = halfSize.getLength();
    const f32 fovX = 2.0f * std::atan(std::tan(fovY / 2) * aspect);
    const f32 halfField = std::min(fovY, fovX) / 2;
    const f32 kMargin = 1.05f;
    return kMargin * radius / std::sin(halfField);
}

f32 modelClearance(const core::vector3df& halfSize)
{
    return std::min(kOrbitClearance, std::max({halfSize.X, halfSize.Y, halfSize.Z}));
}

f32 nearestDistanceOutside(const core::vector3df& halfSize, f32 yawDegrees, f32 pitchDegrees)
{
    // From the centre the ray leaves the box through whichever side it
    // meets first.
    const core::vector3df toCamera = orbitDirection(yawDegrees, pitchDegrees);
    f32 exit = halfSize.Y / toCamera.Y;
    if (std::fabs(toCamera.X) > 0)
        exit = std::min(exit, halfSize.X / std::fabs(toCamera.X));
    if (std::fabs(toCamera.Z) > 0)
        exit = std::min(exit, halfSize.Z / std::fabs(toCamera.Z));
    return exit + modelClearance(halfSize);
}

f32 CameraOrbit::restPitch() const
{
    return circling ? kOrbitModelPitch : orbitRestPitch();
}

f32 CameraOrbit::restDistance() const
{
    return circling ? target.restDistance : orbitRestDistance();
}

f32 CameraOrbit::nearestDistance() const
{
    return circling ? nearestDistanceOutside(target.halfSize, yawDegrees, pitchDegrees)
                    : orbitNearestDistance(yawDegrees, pitchDegrees);
}

f32 CameraOrbit::farthestDistance() const
{
    // As the terrain window's: three times the rest distance.
    return circling ? 3.0f * target.restDistance : orbitFarthestDistance();
}

void CameraOrbit::reset()
{
    yawDegrees = 0.0f;
    pitchDegrees = restPitch();
    distance = restDistance();
}

bool CameraOrbit::atRest() const
{
    return yawDegrees == 0.0f && pitchDegrees == restPitch() && distance == restDistance();
}

void CameraOrbit::circle(const OrbitTarget& newTarget)
{
    circling = true;
    target = newTarget;
    reset();
}

void CameraOrbit::placeAroundTarget(scene::ICameraSceneNode* camera) const
{
    const f32 standOff = std::max(distance, nearestDistance());
    camera->setPosition(orbitPosition(target.centre, yawDegrees, pitchDegrees, standOff));
    camera->setTarget(target.centre);
}

void CameraOrbit::turn(f32 yawByDegrees, f32 pitchByDegrees)
{
    yawDegrees = wrapDegrees(yawDegrees + yawByDegrees);
    pitchDegrees = core::clamp(pitchDegrees + pitchByDegrees, kOrbitLowestPitch, kOrbitHighestPitch);
}

void CameraOrbit::zoom(f32 notches)
{
    // From where the camera stands now, which may be out beyond distance.
    const f32 nearest = nearestDistance();
    const f32 from = std::max(distance, nearest);
    const f32 to = from * std::pow(1.0f - kOrbitZoomStep, notches);
    distance = core::clamp(to, nearest, farthestDistance());
}

void CameraOrbit::takeBack(scene::ICameraSceneNode* camera)
{
    if (!laidOver)
        return;
    camera->setPosition(placedPosition);
    camera->setTarget(placedTarget);
    laidOver = false;
}

void CameraOrbit::layOver(scene::ICameraSceneNode* camera, const core::vector3df& scroll, f32 lift)
{
    if (atRest())
        return;
    placedPosition = camera->getPosition();
    placedTarget = camera->getTarget();
    laidOver = true;

    const core::vector3df pivot = orbitPivot(scroll, lift);
    const f32 standOff = std::max(distance, orbitNearestDistance(yawDegrees, pitchDegrees));
    camera->setPosition(orbitPosition(pivot, yawDegrees, pitchDegrees, standOff));
    camera->setTarget(pivot);
}
