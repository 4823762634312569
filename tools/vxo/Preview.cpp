/*
 * Draws one still picture of a volume into an image file. The flags are first separated from the
 * positional arguments, which then set the view. The output path is checked before the input is
 * read and decoded, and renderPreview makes the pixels in plain memory. The engine device is
 * opened only afterwards, to encode them, and the encoded bytes are written last.
 */
#include "VxoTool.h"

#include <cstdio>
#include <string>
#include <vector>

#include "PreviewRender.h"
#include "app/VolumeFiles.h"

using namespace irr;

// Arguments: FILE OUT.png [YAW [PITCH [SIZE]]], and --terrain or --model
// anywhere after FILE. lit: the stored colours, corner occlusion and the
// sun instead of the demo's flat shading.
int runPreview(int argc, char** argv, bool lit)
{
    // Holds pointers into the caller's argv, not copies, so removing the flags leaves YAW, PITCH
    // and SIZE at fixed positions.
    std::vector<char*> args;
    bool terrainGiven = false, modelGiven = false;
    for (int a = 0; a < argc; ++a)
    {
        const std::string arg = argv[a];
        // For an ordinary argument this refers to modelGiven, but it is used only once the test
        // below has found a flag.
        bool& flag = arg == "--terrain" ? terrainGiven : modelGiven;
        // The first argument is always taken as the file, even when it is spelled like a flag.
        if (a > 0 && (arg == "--terrain" || arg == "--model"))
        {
            if (flag)
                return usageError("--terrain or --model is given twice");
            flag = true;
        }
        else
            args.push_back(argv[a]);
    }
    if (terrainGiven && modelGiven)
        return usageError("--terrain and --model exclude each other");
    if (args.size() < 2 || args.size() > 5)
        return usageError(nullptr);
    argc = int(args.size());
    // From here argv points into args, which must not grow any more, since that could move its
    // storage.
    argv = args.data();

    const char* path = argv[0];
    const char* out = argv[1];
    PreviewView view;
    view.lit = lit;
    // Starts from the view's default so that the size is right, here and in the final message,
    // when SIZE is absent.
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
    std::vector<u8> bytes;
    if (!readWholeFile(path, bytes, error) ||
        !decodeVolumeFile(bytes.data(), bytes.size(), path, kDefaultImageHeight, v, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", path, error.c_str());
        return 1;
    }
    bytes = {};
    // A flag outranks the name: hm1.vxo is drawn as terrain by default and as a model with
    // --model.
    view.terrain = terrainGiven || (!modelGiven && namedAsHeightmap(path));
    const std::vector<video::SColor> pixels = renderPreview(v, view);

    IrrlichtDevice* device = openNullDevice();
    if (!device)
        return 1;
    std::vector<u8> png;
    // The result is kept instead of tested at once, so the device is dropped on both paths, and
    // only after its driver has done the encoding.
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
    std::printf("%s: %s drawn as %s, %ld by %ld pixels\n", out, path,
                view.terrain ? "terrain (shaded by height)" : "a model", side, side);
    return 0;
}
