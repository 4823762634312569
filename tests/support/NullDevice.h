#pragma once
// A null-driver engine device for tests: no display, no log lines.

#include <irrlicht.h>

// A new null-driver device that logs nothing; the caller owns the reference.
irr::IrrlichtDevice* createNullDevice();

// A null-driver device for the length of a test.
class NullDevice
{
public:
    NullDevice();
    ~NullDevice();
    NullDevice(const NullDevice&) = delete;
    NullDevice& operator=(const NullDevice&) = delete;

    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::scene::ISceneManager* smgr;
};
