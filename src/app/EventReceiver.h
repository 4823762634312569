#pragma once
// Keyboard input: the held-key table the frame loop polls, and the fourteen
// commands that run when their key is released.

#include <irrlicht.h>

#include "app/LoopState.h"
#include "app/MouseOrbit.h"

class Inspector;
class VoxSceneNode;

class MyEventReceiver : public irr::IEventReceiver
{
public:
    // Records into state, which must outlive the receiver.
    explicit MyEventReceiver(LoopState& state) : state(state) {}
    virtual ~MyEventReceiver() {}

    // Records every key's state; on release runs R, V, M, P, W, C, Space, [, ],
    // Backspace, F1, F2, F3 or F12 and returns true; every other event (a
    // press, the release of another key, any other kind) returns false.
    // Mouse events go to the camera orbit (and also return false).
    virtual bool OnEvent(const irr::SEvent& event);

    virtual bool IsKeyDown(irr::EKEY_CODE keyCode) const { return state.keyDown[keyCode]; }

    LoopState& state;              // the held keys and the mode; not owned
    VoxSceneNode* node = nullptr;  // the scene the commands act on; not owned
    MouseOrbit mouse;              // the camera's turn and zoom; C resets it
    bool particlesPaused = false;  // Space: the frame loop leaves the emitters be
    Inspector* inspector = nullptr; // F1, F2, F3 and F12 act on it; not owned
};
