/*
 * Opens a silent null-driver device; driver and smgr are borrowed from it, so only device is
 * dropped.
 */
#include "NullDevice.h"

using namespace irr;

IrrlichtDevice* createNullDevice()
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    return createDeviceEx(params);
}

NullDevice::NullDevice()
{
    device = createNullDevice();
    driver = device->getVideoDriver();
    smgr = device->getSceneManager();
}

NullDevice::~NullDevice()
{
    device->drop();
}
