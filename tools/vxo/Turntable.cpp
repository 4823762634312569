// vxo turntable IN OUT [--frames N] [--size S] [--light]: the volume
// turning once about its vertical axis, each frame drawn as `vxo preview`
// draws it (lit as `vxo preview --light` with --light), as an animated GIF
// or as numbered PNG frames.

#include "VxoTool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GifAnimation.h"
#include "PreviewRender.h"

using namespace irr;

namespace {

const long kMaxFrames = 360;
const long kDefaultFrames = 36;
// One turn in about 3.6 seconds, at most 50 frames a second (viewers slow
// shorter delays down).
const double kTurnCentiseconds = 360.0;
const int kShortestDelay = 2;

struct TurntableOptions
{
    const char* in = nullptr;
    const char* out = nullptr;
    long frames = kDefaultFrames;
    PreviewView view;
    bool gif = true;  // false: numbered PNG frames
};

bool endsWith(const char* text, const char* ending)
{
    const size_t length = std::strlen(text), endingLength = std::strlen(ending);
    if (length < endingLength)
        return false;
    for (size_t i = 0; i < endingLength; ++i)
    {
        char c = text[length - endingLength + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != ending[i])
            return false;
    }
    return true;
}

// 0 when the arguments are good, else the status of the usage error.
int parseTurntable(int argc, char** argv, TurntableOptions& options)
{
    options.in = argv[0];
    options.out = argv[1];
    if (endsWith(options.out, ".gif"))
        options.gif = true;
    else if (endsWith(options.out, ".png"))
        options.gif = false;
    else
        return usageError("the turntable's OUT must end in .gif or .png");
    bool framesGiven = false, sizeGiven = false;
    for (int a = 2; a < argc; ++a)
    {
        if (std::strcmp(argv[a], "--light") == 0)
        {
            if (options.view.lit)
                return usageError("--light is given twice");
            options.view.lit = true;
            continue;
        }
        const bool valued = std::strcmp(argv[a], "--frames") == 0 || std::strcmp(argv[a], "--size") == 0;
        if (!valued)
            return usageError("unknown option");
        if (a + 1 >= argc)
            return usageError("an option needs a value");
        const char* value = argv[++a];
        long side = 0;
        if (std::strcmp(argv[a - 1], "--frames") == 0)
        {
            if (framesGiven)
                return usageError("--frames is given twice");
            if (!parseWholeNumber(value, 1, kMaxFrames, options.frames))
                return usageError("--frames must be a whole number from 1 to 360");
            framesGiven = true;
        }
        else
        {
            if (sizeGiven)
                return usageError("--size is given twice");
            if (!parseWholeNumber(value, kPreviewMinSide, kPreviewMaxSide, side))
                return usageError("--size must be a whole number of pixels from 16 to 4096");
            options.view.side = int(side);
            sizeGiven = true;
        }
    }
    return 0;
}

// Frame i of n turns the view by i / n of a whole turn from preview's
// own yaw, so that frame 0 is the picture preview draws by default.
PreviewView frameView(const PreviewView& first, long i, long n)
{
    PreviewView view = first;
    view.yawDegrees = first.yawDegrees + 360.0 * double(i) / double(n);
    return view;
}

// OUT.png's frame i: "OUT-000.png", "OUT-001.png", ...
std::string framePath(const char* out, long i)
{
    const std::string path(out);
    char number[16];
    std::snprintf(number, sizeof number, "-%03ld", i);
    return path.substr(0, path.size() - 4) + number + path.substr(path.size() - 4);
}

int writeGif(const TurntableOptions& options, const PlainVolume& volume)
{
    const int side = options.view.side;
    const int delay = std::max(kShortestDelay, int(kTurnCentiseconds / double(options.frames) + 0.5));
    GifAnimation animation(side, side, delay);
    std::string error;
    std::vector<u8> bytes;
    bool made = true;
    for (long i = 0; made && i < options.frames; ++i)
        made = animation.addFrame(renderPreview(volume, frameView(options.view, i, options.frames)), error);
    if (!made || !animation.finish(bytes, error) || !writeBytesAtomically(options.out, bytes, {options.in}, error))
    {
        reportUnwritten(options.out, error);
        return 1;
    }
    std::printf("%s: %ld frames of %d x %d pixels\n", options.out, options.frames, side, side);
    return 0;
}

int writePngFrames(const TurntableOptions& options, const PlainVolume& volume)
{
    IrrlichtDevice* device = openNullDevice();
    if (!device)
        return 1;
    std::string error;
    int status = 0;
    for (long i = 0; status == 0 && i < options.frames; ++i)
    {
        const std::string path = framePath(options.out, i);
        std::vector<u8> png;
        if (!encodePreviewImage(device->getVideoDriver(),
                                renderPreview(volume, frameView(options.view, i, options.frames)),
                                options.view.side, "frame.png", png))
        {
            std::fprintf(stderr, "vxo: %s: cannot write the file: the engine cannot encode a PNG\n", path.c_str());
            status = 1;
        }
        else if (!writeBytesAtomically(path.c_str(), png, {options.in}, error))
        {
            reportUnwritten(path.c_str(), error);
            status = 1;
        }
    }
    device->drop();
    if (status == 0)
        std::printf("%s to %s: %ld frames of %d x %d pixels\n", framePath(options.out, 0).c_str(),
                    framePath(options.out, options.frames - 1).c_str(), options.frames, options.view.side,
                    options.view.side);
    return status;
}

} // namespace

int runTurntable(int argc, char** argv)
{
    TurntableOptions options;
    if (const int usage = parseTurntable(argc, argv, options))
        return usage;
    // Every file is checked before the first is drawn: a refused one half
    // way would leave the frames before it behind.
    if (options.gif && !checkOutput(options.out, {options.in}))
        return 1;
    for (long i = 0; !options.gif && i < options.frames; ++i)
        if (!checkOutput(framePath(options.out, i).c_str(), {options.in}))
            return 1;

    PlainVolume volume;
    std::string error;
    options.view.terrain = namedAsHeightmap(options.in);
    if (!loadVolume(options.in, volume, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", options.in, error.c_str());
        return 1;
    }
    return options.gif ? writeGif(options, volume) : writePngFrames(options, volume);
}
