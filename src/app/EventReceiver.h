#pragma once
// Keyboard input: the held-key table the frame loop polls, and the fourteen
// commands that run when their key is released.

#include <string>

#include <irrlicht.h>

#include "app/LoopState.h"
#include "app/MouseOrbit.h"

// What one arrow key turns the viewer's model or camera by, in degrees.
const irr::f32 kViewerTurnDegrees = 15.0f;

class Inspector;
class VoxSceneNode;

class MyEventReceiver : public irr::IEventReceiver
{
public:
    // Records into state, which must outlive the receiver.
    explicit MyEventReceiver(LoopState& state) : state(state) {}
    virtual ~MyEventReceiver() {}

    // Records every key's state; on release runs R, V, L, M, P, W, C, Space, [,
    // ], Backspace, F1, F2, F3, F5 or F12 and returns true; every other event (a
    // press, the release of another key, any other kind) returns false.
    // Mouse events go to the camera orbit (and also return false).
    virtual bool OnEvent(const irr::SEvent& event);

    // The viewer's keys, on release: arrows turn the model (left, right)
    // or tip the camera (up, down) by kViewerTurnDegrees, Space stops or
    // starts the turn, PageUp and PageDown ask for the previous or next
    // file; M, Backspace, [ and ] do nothing there. True for those keys
    // (ViewerKeys.cpp).
    bool onViewerKey(irr::EKEY_CODE key);

    virtual bool IsKeyDown(irr::EKEY_CODE keyCode) const { return state.keyDown[keyCode]; }

    LoopState& state;              // the held keys and the mode; not owned
    VoxSceneNode* node = nullptr;  // the scene the commands act on; not owned
    MouseOrbit mouse;              // the camera's turn and zoom; C resets it
    bool particlesPaused = false;  // Space: the frame loop leaves the emitters be
    Inspector* inspector = nullptr; // F1, F2, F3 and F12 act on it; not owned
    bool viewing = false;          // the viewer's keys replace the demo's where they differ
    std::string saveFolder = ".";   // where F5 saves the terrain (the viewer's model)
};
