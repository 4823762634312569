#pragma once
// Keyboard input: the held-key table the frame loop polls, and the eleven
// commands that run when their key is released.

#include <irrlicht.h>

#include "app/MouseOrbit.h"

class Inspector;
class VoxSceneNode;

// True while the key with that engine key code is held down.
extern bool gKeyDown[irr::KEY_KEY_CODES_COUNT];

// true = polygon mode (the scene node draws); false = ray-cast voxel mode.
extern bool gPolygonMode;

class MyEventReceiver : public irr::IEventReceiver
{
public:
    virtual ~MyEventReceiver() {}

    // Records every key's state; on release runs R, M, P, W, C, Space,
    // Backspace, F1, F2, F3 or F12 and returns true; every other event (a
    // press, the release of another key, any other kind) returns false.
    // Mouse events go to the camera orbit (and also return false).
    virtual bool OnEvent(const irr::SEvent& event);

    virtual bool IsKeyDown(irr::EKEY_CODE keyCode) const { return gKeyDown[keyCode]; }

    VoxSceneNode* node = nullptr;  // the scene the commands act on; not owned
    MouseOrbit mouse;              // the camera's turn and zoom; C resets it
    bool particlesPaused = false;  // Space: the frame loop leaves the emitters be
    Inspector* inspector = nullptr; // F1, F2, F3 and F12 act on it; not owned
};
