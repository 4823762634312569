#pragma once
// The camera of the whole-scene renderer and the rays it sends, one through
// the centre of each ray's pixel block, as the engine's perspective camera
// projects: a left-handed look-at view and a projection from the vertical
// field of view and the aspect ratio.
//
// World space of the renderer is the cell space of the terrain: terrain
// cell (x, y, z) covers x .. x + 1, y .. y + 1, z .. z + 1, y up.

#include <irrlicht.h>

struct FineCamera
{
    irr::core::vector3df position, target, up;
    irr::f32 fovY = irr::core::PI / 2.5f;  // radians, as the engine's camera holds it
    irr::f32 aspect = 4.0f / 3.0f;         // width / height
    // What lies nearer than nearValue or farther than farValue along the
    // view axis is cut away, as the engine's clipping does.
    irr::f32 nearValue = 1.0f;
    irr::f32 farValue = 3000.0f;
};

// The view's axes and the ray through any point of the picture.
struct FineRayFrame
{
    // Builds the frame the engine would for camera: the view axis from
    // position to target, the side axis from up, with up nudged as the
    // engine nudges it when it runs along the view axis.
    static FineRayFrame of(const FineCamera& camera);

    // The direction (not of unit length: 1 along the view axis, so that a
    // distance along it is a depth) through the picture point at x, y in
    // -1 .. 1, y up.
    irr::core::vector3df direction(irr::f32 x, irr::f32 y) const
    {
        return side * (x * spanX) + upward * (y * spanY) + forward;
    }

    irr::core::vector3df origin;
    irr::core::vector3df side, upward, forward;  // the view's x, y and z axes, of unit length
    irr::f32 spanX = 1.0f, spanY = 1.0f;          // view x and y per unit of depth at the picture's edge
};
