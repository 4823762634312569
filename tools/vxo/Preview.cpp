#include "VxoTool.h"

#include <cstdio>

#include "PreviewRender.h"

using namespace irr;

// Arguments: FILE OUT.png [YAW [PITCH [SIZE]]].
int runPreview(int argc, char** argv, bool lit)
{
    const char* path = argv[0];
    const char* out = argv[1];
    PreviewView view;
    view.lit = lit;
    long side = view.side;
    if (argc > 2 && !parseReal(argv[2], -360.0, 360.0, view.yawDegrees))
        return usageError("YAW must be a number of degrees from -360 to 360");
    if (argc > 3 && !parseReal(argv[3], -90.0, 90.0, view.pitchDegrees))
        return usageError("PITCH must be a number of degrees from -90 to 90");
    if (argc > 4 && !parseWholeNumber(argv[4], kPreviewMinSide, kPreviewMaxSide, side))
        return usageError("SIZE must be a whole number of pixels from 16 to 4096");
    view.side = int(side);

    if (!checkOutput(out, {path}))
        return 1;
    PlainVolume v;
    std::string error;
    if (!loadVxo(path, v, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", path, error.c_str());
        return 1;
    }
    const std::vector<video::SColor> pixels = renderPreview(v, view);

    IrrlichtDevice* device = openNullDevice();
    if (!device)
        return 1;
    std::vector<u8> png;
    const bool encoded = encodePreviewImage(device->getVideoDriver(), pixels, view.side, out, png);
    device->drop();
    if (!encoded)
    {
        std::fprintf(stderr, "vxo: %s: cannot write the file: no image writer for this name\n", out);
        return 1;
    }
    if (!writeBytesAtomically(out, png, {path}, error))
    {
        reportUnwritten(out, error);
        return 1;
    }
    return 0;
}
