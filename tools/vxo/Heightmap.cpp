/*
 * Builds a voxel terrain from a height image and, if given, a colour image, and writes it as a VXO
 * file. Options and the output path are checked first, so a bad command line ends before an image
 * is decoded. The engine's null device exists only while the images are decoded; building and
 * writing work on plain data.
 */
#include "VxoTool.h"

#include <cstdio>
#include <cstring>

#include "formats/HeightmapImage.h"

using namespace irr;

namespace {

bool loadImage(IrrlichtDevice* device, const char* path, RgbImage& image)
{
    std::vector<u8> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error) ||
        !decodeImage(device->getVideoDriver(), device->getFileSystem(), bytes.data(), bytes.size(),
                     path, image, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

} // namespace

int runHeightmap(int argc, char** argv)
{
    const char* in = argv[0];
    const char* out = argv[1];
    long height = 64;
    bool heightGiven = false;
    const char* colourPath = nullptr;
    // Options come in pairs of name and value, so the loop steps by two and a name in last place
    // is an error.
    for (int a = 2; a < argc; a += 2)
    {
        if (a + 1 >= argc)
            return usageError("an option needs a value");
        if (std::strcmp(argv[a], "--height") == 0)
        {
            if (heightGiven)
                return usageError("--height is given twice");
            // Without --height, the height keeps its initial 64.
            if (!parseWholeNumber(argv[a + 1], 1, 256, height))
                return usageError("--height must be a whole number from 1 to 256");
            heightGiven = true;
        }
        else if (std::strcmp(argv[a], "--colors") == 0)
        {
            if (colourPath)
                return usageError("--colors is given twice");
            colourPath = argv[a + 1];
        }
        else
            return usageError("unknown option");
    }
    // Both images count as inputs, for the check below and again when the file is written.
    std::vector<std::string> inputs = {in};
    if (colourPath)
        inputs.push_back(colourPath);
    if (!checkOutput(out, inputs))
        return 1;

    IrrlichtDevice* device = openNullDevice();
    if (!device)
        return 1;
    RgbImage heights, colours;
    const bool loaded = loadImage(device, in, heights) && (!colourPath || loadImage(device, colourPath, colours));
    // Dropped before the result is tested, so the device is released on the failure path too.
    device->drop();
    if (!loaded)
        return 1;

    PlainVolume terrain;
    std::string error;
    if (!buildHeightmapTerrain(heights, colourPath ? &colours : nullptr, s32(height), terrain, error))
    {
        // Which image is blamed depends on the word "colour" in the builder's message, so
        // rewording those messages can change the file named here.
        std::fprintf(stderr, "vxo: %s: %s\n", colourPath && error.find("colour") != std::string::npos ? colourPath : in,
                     error.c_str());
        return 1;
    }
    if (!writeVxoAtomically(out, terrain, inputs, error))
    {
        reportUnwritten(out, error);
        return 1;
    }
    std::printf("%s: %d x %d x %d (x, y, z), %zu colours\n", out, terrain.sizeX, terrain.sizeY,
                terrain.sizeZ, terrain.palette.size());
    return 0;
}
