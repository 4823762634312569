#include "NullDevice.h"

using namespace irr;

NullDevice::NullDevice()
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    device = createDeviceEx(params);
    driver = device->getVideoDriver();
    smgr = device->getSceneManager();
}

NullDevice::~NullDevice()
{
    device->drop();
}
