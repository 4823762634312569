#pragma once
// The mouse on the polygon-mode camera: a drag with the left button held
// turns it about the window's centre, the wheel moves it nearer or farther,
// a double click puts it back. The same camera shows in voxel mode while the
// fine renderer draws it; the fixed-view ray caster keeps its own views, so
// there a drag and the wheel do nothing.

#include <irrlicht.h>

#include "scene/CameraOrbit.h"

// Degrees of turn per pixel of drag.
const irr::f32 kDragDegreesPerPixel = 0.4f;

class MouseOrbit
{
public:
    // cameraShown: the picture is the one seen from this camera.
    void onMouse(const irr::SEvent::SMouseInput& mouse, bool cameraShown);

    CameraOrbit orbit;

private:
    bool dragging = false;       // the left button went down and has not come up
    irr::s32 lastX = 0, lastY = 0;  // where the drag was last seen
};
