// Writes every data file the demo reads into the folder given as the only
// argument: the target texture, the HUD font and the VXO volumes. The
// output depends on nothing but this code.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <irrlicht.h>

#include "DataFiles.h"

using namespace irr;

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tessara-datagen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder + "/data", error);
    if (error)
    {
        std::fprintf(stderr, "tessara-datagen: cannot create %s/data: %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }

    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device)
    {
        std::fprintf(stderr, "tessara-datagen: cannot create the engine's null device\n");
        return 1;
    }
    video::IVideoDriver* driver = device->getVideoDriver();
    const bool ok = writeTargetTexture(driver, folder) && writeHudFont(driver, folder) &&
                    writeModels(folder) && writeHeightmaps(folder) &&
                    writeGlyphVolume(folder);
    device->drop();
    return ok ? 0 : 1;
}
