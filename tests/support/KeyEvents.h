#pragma once
// Engine input events made by hand, for the tests of the event receiver.

#include <irrlicht.h>

// A key going down (pressed) or up, with no character and no modifier.
irr::SEvent keyEvent(irr::EKEY_CODE key, bool pressed);
