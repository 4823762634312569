#pragma once
// The mouse on the polygon-mode camera: a drag with the left button held
// turns it about the window's centre, the wheel moves it nearer or farther,
// a double click puts it back. Voxel mode keeps its fixed views, so there a
// drag and the wheel do nothing.

#include <irrlicht.h>

#include "scene/CameraOrbit.h"

// Degrees of turn per pixel of drag.
const irr::f32 kDragDegreesPerPixel = 0.4f;

class MouseOrbit
{
public:
    void onMouse(const irr::SEvent::SMouseInput& mouse, bool polygonMode);

    CameraOrbit orbit;

private:
    bool dragging = false;       // the left button went down and has not come up
    irr::s32 lastX = 0, lastY = 0;  // where the drag was last seen
};
