#pragma once
// Where updateCamera puts the camera relative to the shown window: this
// high, this far in front of the window's near edge, centred on its width,
// looking at a point this much lower and this much further in.

#include <irrlicht.h>

const irr::f32 kCameraHeight = 90.0f;
const irr::f32 kCameraBack = 10.0f;
const irr::f32 kLookDown = 70.0f;
const irr::f32 kLookAhead = 60.0f;
