#pragma once
// The engine's camera as the whole-scene renderer takes it.

#include <irrlicht.h>

#include "raycast/FineCamera.h"

// The camera's place, target, up, field of view, aspect and clip planes,
// moved from the engine's world, where a terrain cell's centre lies at its
// coordinates, into the renderer's, where the cell covers them to the next
// ones: half a cell up each axis.
FineCamera fineCameraOf(const irr::scene::ICameraSceneNode& camera);
