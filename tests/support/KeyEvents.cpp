/*
 * Builds a key event as a plain local value, so the caller has nothing to release.
 */
#include "KeyEvents.h"

using namespace irr;

SEvent keyEvent(EKEY_CODE key, bool pressed)
{
    SEvent event;
    event.EventType = EET_KEY_INPUT_EVENT;
    event.KeyInput.Key = key;
    event.KeyInput.PressedDown = pressed;
    event.KeyInput.Char = 0;
    event.KeyInput.Shift = false;
    event.KeyInput.Control = false;
    return event;
}
