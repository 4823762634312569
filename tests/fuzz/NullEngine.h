#pragma once
// One engine with the null driver for a fuzz target's whole run: its image
// loaders and memory files without a window.

#include <irrlicht.h>

inline irr::IrrlichtDevice* nullEngine()
{
    static irr::IrrlichtDevice* device = [] {
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.LoggingLevel = irr::ELL_NONE;
        return irr::createDeviceEx(params);
    }();
    return device;
}
