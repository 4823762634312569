#include "app/EventReceiver.h"

using namespace irr;

bool gKeyDown[KEY_KEY_CODES_COUNT];
bool gPolygonMode = true;

bool MyEventReceiver::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_KEY_INPUT_EVENT)
        return false;
    if (event.KeyInput.Key >= KEY_KEY_CODES_COUNT)
        return false;
    gKeyDown[event.KeyInput.Key] = event.KeyInput.PressedDown;
    if (event.KeyInput.PressedDown)
        return false;

    switch (event.KeyInput.Key)
    {
    case KEY_KEY_R:
        gPolygonMode = !gPolygonMode;
        return true;
    case KEY_KEY_M:
        return true;
    case KEY_KEY_P:
        return true;
    case KEY_KEY_W:
        return true;
    default:
        return false;
    }
}
