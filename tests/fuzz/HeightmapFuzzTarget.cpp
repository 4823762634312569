// Arbitrary bytes as a heightmap image: decoded by the engine's loaders,
// then made into a terrain in bands and, with the picture as its own
// colour image, in its reduced colours, as `vxo heightmap` does.

#include <cstdint>
#include <cstdlib>
#include <string>

#include <irrlicht.h>

#include "NullEngine.h"
#include "formats/HeightmapImage.h"

using namespace irr;

namespace {

// Terrains above this many cells are only checked against the limits, so
// that one run stays short.
const s64 kLargestBuilt = s64(1) << 22;
const s32 kHeight = 16;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IrrlichtDevice* device = nullEngine();
    RgbImage image;
    std::string error;
    if (!decodeImage(device->getVideoDriver(), device->getFileSystem(), data, size, "fuzz.png", image,
                     error))
    {
        require(!error.empty());
        return 0;
    }
    require(image.width > 0 && image.height > 0);
    require(image.rgb.size() == size_t(image.width) * image.height * 3);
    if (s64(image.width) * image.height * kHeight > kLargestBuilt)
        return 0;
    for (const RgbImage* colours : {static_cast<const RgbImage*>(nullptr), static_cast<const RgbImage*>(&image)})
    {
        PlainVolume terrain;
        const bool built = buildHeightmapTerrain(image, colours, kHeight, terrain, error);
        require(built == (image.width <= kHeightmapMaxSide && image.height <= kHeightmapMaxSide));
        if (!built)
            continue;
        const size_t entries = terrain.palette.size();
        require(entries >= 1 && entries <= size_t(kHeightmapMaxColours));
        require(terrain.cells.size() == size_t(image.width) * image.height * kHeight);
        for (size_t c = 0; c < size_t(image.width) * image.height; ++c)
            require(terrain.cells[c] != 0 && terrain.cells[c] <= entries);  // the ground layer is whole
    }
    return 0;
}
