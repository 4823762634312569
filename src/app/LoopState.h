#pragma once
// What the keyboard receiver records and the frame loop reads: the held
// keys and the render mode. The loop owns it; the receiver writes into it.

#include <irrlicht.h>

struct LoopState
{
    // True while the key with that engine key code is held down.
    bool keyDown[irr::KEY_KEY_CODES_COUNT] = {};

    // true = polygon mode (the scene node draws); false = ray-cast voxel mode.
    bool polygonMode = true;
};
