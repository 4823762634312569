#include "app/MouseOrbit.h"

using namespace irr;

void MouseOrbit::onMouse(const SEvent::SMouseInput& mouse, bool cameraShown)
{
    switch (mouse.Event)
    {
    case EMIE_LMOUSE_PRESSED_DOWN:
        dragging = cameraShown;
        lastX = mouse.X;
        lastY = mouse.Y;
        break;
    case EMIE_LMOUSE_LEFT_UP:
        dragging = false;
        break;
    case EMIE_MOUSE_MOVED:
        // A release outside the window never reaches us: the button state
        // of the move tells that the drag is over.
        if (!dragging || !cameraShown || !mouse.isLeftPressed())
        {
            dragging = false;
            break;
        }
        // Dragging the ground to the right swings the camera round to the
        // left; dragging it down lifts the camera.
        orbit.turn(-f32(mouse.X - lastX) * kDragDegreesPerPixel,
                   f32(mouse.Y - lastY) * kDragDegreesPerPixel);
        lastX = mouse.X;
        lastY = mouse.Y;
        break;
    case EMIE_MOUSE_WHEEL:
        if (cameraShown)
            orbit.zoom(mouse.Wheel);
        break;
    case EMIE_LMOUSE_DOUBLE_CLICK:
        orbit.reset();
        break;
    default:
        break;
    }
}
