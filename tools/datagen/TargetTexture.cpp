#include "DataFiles.h"

#include <cstdio>

using namespace irr;

// The ray caster overwrites every pixel of this texture each frame, so its
// picture only shows if something goes wrong: a dark blue gradient.
bool writeTargetTexture(video::IVideoDriver* driver, const std::string& folder)
{
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(256, 256));
    for (u32 y = 0; y < 256; ++y)
        for (u32 x = 0; x < 256; ++x)
            image->setPixel(x, y, video::SColor(255, 0, 0, 64 + y / 4));
    const std::string path = folder + "/target256x256.png";
    const bool written = driver->writeImageToFile(image, path.c_str());
    image->drop();
    if (!written)
        std::fprintf(stderr, "tessara-datagen: cannot write %s\n", path.c_str());
    return written;
}
