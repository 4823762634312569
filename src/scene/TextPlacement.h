#pragma once
// Where the voxel text stands in the window, and how far it leans back
// (degrees about x) to face the camera: for the polygon drawing and for the
// whole-scene renderer alike.

#include <irrlicht.h>

const irr::f32 kTextInsetX = 1.0f;
const irr::f32 kTextHeight = 40.0f;
const irr::f32 kTextDepth = 108.0f;
const irr::f32 kTextLean = 20.0f;

// The text's place for a window scrolled to scroll, lifted by lift.
inline irr::core::vector3df textPlace(const irr::core::vector3df& scroll, irr::f32 lift)
{
    return irr::core::vector3df(scroll.X + kTextInsetX, kTextHeight + lift, scroll.Z + kTextDepth);
}
