#pragma once
// The user's turn and zoom of the polygon-mode camera. The camera circles a
// pivot above the centre of the shown terrain window and looks at it; the
// placement updateCamera makes stays the rule for the scroll position and
// the chunk window, and the orbit is laid over it afterwards. At rest the
// orbit leaves the camera exactly where updateCamera put it.
//
// The pivot is the point of updateCamera's line of sight straight above
// (or below) the window's centre, so the rest orbit sees along that same
// line from the same spot: the first pixel of a drag turns the view
// smoothly away from the usual one.

#include <irrlicht.h>

// Pitch limits, in degrees above the ground as seen from the pivot.
const irr::f32 kOrbitLowestPitch = 10.0f;
const irr::f32 kOrbitHighestPitch = 85.0f;
// A camera no nearer than this stays outside the window's box by at least
// kOrbitClearance cells along its line to the pivot.
const irr::f32 kOrbitClearance = 4.0f;
// One wheel notch moves the camera this share of its distance nearer.
const irr::f32 kOrbitZoomStep = 0.1f;

// The orbit updateCamera's own placement corresponds to.
irr::f32 orbitRestPitch();     // about 49.4 degrees
irr::f32 orbitRestDistance();  // about 113.7 cells
// The farthest the camera goes: three times the rest distance, where the
// whole window is a third of the picture's width.
irr::f32 orbitFarthestDistance();
// The nearest distance from the pivot in that direction that keeps the
// camera outside the window's box (128 by 64 by 128 cells), with the
// clearance.
irr::f32 orbitNearestDistance(irr::f32 yawDegrees, irr::f32 pitchDegrees);

// The pivot for the window whose near left corner is scroll, lift cells
// higher for a window whose camera updateCamera lifts (a terrain higher
// than the usual window). The box the nearest distance keeps out of rises
// with it, so that distance does not change.
irr::core::vector3df orbitPivot(const irr::core::vector3df& scroll, irr::f32 lift = 0.0f);
// The camera's position on the orbit: yaw 0 is in front of the window (on
// the -z side); a positive yaw moves it round toward +x.
irr::core::vector3df orbitPosition(const irr::core::vector3df& pivot, irr::f32 yawDegrees,
                                   irr::f32 pitchDegrees, irr::f32 distance);

// A model the orbit circles instead of the terrain window: the pivot at the
// centre of its box, the camera kept modelClearance cells outside it.
struct OrbitTarget
{
    irr::core::vector3df centre;    // the pivot
    irr::core::vector3df halfSize;  // half the box's extent on each axis
    irr::f32 restDistance = 1.0f;   // where the camera starts and C puts it back
};

// The pitch the camera looks down on a model from at the start.
const irr::f32 kOrbitModelPitch = 30.0f;

// How far from the centre of a box of halfSize a camera with the vertical
// field of view fovY (radians) and that aspect (width over height) stands
// to see the whole box, whichever way it turns, with a small margin.
irr::f32 framingDistance(const irr::core::vector3df& halfSize, irr::f32 fovY, irr::f32 aspect);

// How far the camera stays off a model's box of halfSize: kOrbitClearance,
// or less for a model smaller than that, whose largest half size it is.
irr::f32 modelClearance(const irr::core::vector3df& halfSize);

// The nearest distance from the centre of a box of halfSize in that
// direction that keeps the camera outside the box, with the model's
// clearance.
irr::f32 nearestDistanceOutside(const irr::core::vector3df& halfSize, irr::f32 yawDegrees,
                                irr::f32 pitchDegrees);

class CameraOrbit
{
public:
    CameraOrbit() { reset(); }

    // From now on the orbit circles target (the nearest and farthest
    // distances and the rest follow it), and goes back to its rest.
    void circle(const OrbitTarget& target);
    // Puts the camera on the orbit about the target circle() named.
    void placeAroundTarget(irr::scene::ICameraSceneNode* camera) const;

    // Back to updateCamera's own placement.
    void reset();
    bool atRest() const;

    // Turns by the given degrees: the yaw freely (kept in (-180, 180]), the
    // pitch within its limits. The distance is kept; a direction whose
    // nearest distance is larger holds the camera out there instead.
    void turn(irr::f32 yawByDegrees, irr::f32 pitchByDegrees);
    // Positive notches bring the camera nearer, negative ones take it
    // farther, within the nearest distance of its direction and the
    // farthest distance.
    void zoom(irr::f32 notches);

    // The frame's camera step: put the camera back where updateCamera last
    // placed it (so that updateCamera compares with its own placement),
    // run updateCamera, then lay the orbit over its placement.
    void takeBack(irr::scene::ICameraSceneNode* camera);
    void layOver(irr::scene::ICameraSceneNode* camera, const irr::core::vector3df& scroll,
                 irr::f32 lift = 0.0f);

    irr::f32 yawDegrees;
    irr::f32 pitchDegrees;
    irr::f32 distance;

private:
    // The rest and the limits: the terrain window's, or the target's.
    irr::f32 restPitch() const;
    irr::f32 restDistance() const;
    irr::f32 nearestDistance() const;
    irr::f32 farthestDistance() const;

    bool circling = false;                // circle() named a target
    OrbitTarget target;
    bool laidOver = false;                // the camera stands on the orbit
    irr::core::vector3df placedPosition;  // updateCamera's placement under it
    irr::core::vector3df placedTarget;
};
