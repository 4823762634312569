#include "app/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

using irr::u32;

const char* const kUsageText =
    "usage: tessara [--data DIR] [--screenshots DIR] [--size WxH] [--fullscreen]\n"
    "               [--renderer fine|classic] [--rays full|half] [--threads N]\n"
    "       tessara --benchmark [--frames N] [--csv FILE] [--data DIR]\n"
    "                           [--rays full|half] [--threads N]\n"
    "       tessara --help\n"
    "\n"
    "options:\n"
    "  --data DIR         read the VXO files from DIR instead of data/\n"
    "  --screenshots DIR  write F12 screenshots into DIR (default: the working folder)\n"
    "  --size WxH         window of W by H pixels, from 320x240 up to the screen (default 800x600)\n"
    "  --fullscreen       the whole screen, at the screen's size (or at --size)\n"
    "  --renderer NAME    start in voxel mode, drawn by NAME: fine (every pixel, the whole\n"
    "                     scene, the polygon mode's camera) or classic (the fixed views)\n"
    "  --rays full|half   fine renderer: one ray per pixel (default) or per 2 by 2 pixels\n"
    "  --threads N        fine renderer: N threads, 1 to 256 (default: every usable core)\n"
    "  --benchmark        run a fixed tour of every map and mode, print a table, end\n"
    "  --frames N         frames per leg of the benchmark tour (default 600)\n"
    "  --csv FILE         with --benchmark: write every frame's stage times to FILE\n"
    "  --help             print this text\n"
    "\n"
    "keys:\n"
    "  arrows             scroll the terrain window\n"
    "  M                  next heightmap\n"
    "  R                  polygon or voxel (ray-cast) rendering\n"
    "  P                  straight or diagonal view (voxel mode)\n"
    "  V                  fixed-view ray caster or fine renderer (voxel mode)\n"
    "  W                  wireframe (polygon mode)\n"
    "  Q                  quit (hold)\n"
    "  left drag          turn the camera about the window's centre (polygon mode and\n"
    "                     the fine renderer)\n"
    "  wheel              camera nearer or farther (polygon mode and the fine renderer)\n"
    "  C, double click    camera back to its usual place\n"
    "  Space              pause or resume the particles (\"paused\" at the top right)\n"
    "  [, ]               halve or double the particles' emission rate: none, 1/4, 1/2,\n"
    "                     1 (the start), 2 or 4 times the usual rate\n"
    "  Backspace          reload the current heightmap: every hole filled, emitters anew\n"
    "  F1                 frame profile overlay: stage times, mesh counts, frame graph\n"
    "  F2                 chunk view (polygon mode): meshed chunk boxes, new ones flash\n"
    "  F3                 ray-cost view (voxel mode): steps per ray on a heat scale\n"
    "  F12                screenshot: tessara-YYYYMMDD-HHMMSS.png, its path on stdout\n";

namespace {

// A whole decimal number in [low, high], decimal digits only; anything
// else (a sign, a space, a point) is refused.
bool parseInt(const char* text, int low, int high, int& value)
{
    if (!text || !*text || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = int(parsed);
    return true;
}

// "WxH": two whole numbers, each digits only, at least the smallest window
// and below a bound no screen reaches (the screen itself is checked once
// the display is open).
bool parseSize(const std::string& text, u32& width, u32& height)
{
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    int w = 0, h = 0;
    if (!parseInt(text.substr(0, cross).c_str(), int(kMinWindowWidth), 65535, w) ||
        !parseInt(text.substr(cross + 1).c_str(), int(kMinWindowHeight), 65535, h))
        return false;
    width = u32(w);
    height = u32(h);
    return true;
}

} // namespace

ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine& options,
                             std::string& error)
{
    bool framesGiven = false;
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // The option's value, the next argument; consumed when there is one.
        // Every option with a value is given at most once, and its value is
        // never empty.
        auto takeValue = [&](const char* what, std::string& value) {
            if (i + 1 >= argc)
            {
                error = option + " needs " + what;
                return false;
            }
            if (!given.insert(option).second)
            {
                error = option + " is given twice";
                return false;
            }
            if (argv[i + 1][0] == '\0')
            {
                error = option + " needs " + what + ", not an empty one";
                return false;
            }
            value = argv[++i];
            return true;
        };

        std::string frames;
        if (option == "--help" || option == "-h")
            return ParseResult::Help;
        else if (option == "--benchmark")
            options.benchmark = true;
        else if (option == "--data")
        {
            if (!takeValue("a folder", options.dataFolder))
                return ParseResult::UsageError;
            options.dataFolderGiven = true;
        }
        else if (option == "--screenshots")
        {
            if (!takeValue("a folder", options.screenshotFolder))
                return ParseResult::UsageError;
        }
        else if (option == "--fullscreen")
            options.fullscreen = true;
        else if (option == "--size")
        {
            std::string size;
            if (!takeValue("a size WxH", size))
                return ParseResult::UsageError;
            if (!parseSize(size, options.windowWidth, options.windowHeight))
            {
                error = "--size needs WxH, whole numbers from 320x240 up, not \"" + size + "\"";
                return ParseResult::UsageError;
            }
            options.windowSizeGiven = true;
        }
        else if (option == "--renderer")
        {
            std::string name;
            if (!takeValue("a renderer", name))
                return ParseResult::UsageError;
            if (name != "fine" && name != "classic")
            {
                error = "--renderer needs fine or classic, not \"" + name + "\"";
                return ParseResult::UsageError;
            }
            options.rendererGiven = true;
            options.fineRenderer = name == "fine";
        }
        else if (option == "--rays")
        {
            std::string rays;
            if (!takeValue("full or half", rays))
                return ParseResult::UsageError;
            if (rays != "full" && rays != "half")
            {
                error = "--rays needs full or half, not \"" + rays + "\"";
                return ParseResult::UsageError;
            }
            options.pixelsPerRay = rays == "half" ? 2 : 1;
        }
        else if (option == "--threads")
        {
            std::string threads;
            int count = 0;
            if (!takeValue("a number", threads))
                return ParseResult::UsageError;
            if (!parseInt(threads.c_str(), 1, int(kMaxThreadCount), count))
            {
                error = "--threads needs a whole number from 1 to 256, not \"" + threads + "\"";
                return ParseResult::UsageError;
            }
            options.threadCount = unsigned(count);
        }
        else if (option == "--csv")
        {
            if (!takeValue("a file name", options.csvPath))
                return ParseResult::UsageError;
        }
        else if (option == "--frames")
        {
            if (!takeValue("a number", frames))
                return ParseResult::UsageError;
            if (!parseInt(frames.c_str(), 1, 1000000, options.benchmarkFrames))
            {
                error = "--frames needs a whole number from 1 to 1000000, not \"" + frames + "\"";
                return ParseResult::UsageError;
            }
            framesGiven = true;
        }
        else
        {
            error = "unknown option " + option;
            return ParseResult::UsageError;
        }
    }
    if ((framesGiven || !options.csvPath.empty()) && !options.benchmark)
    {
        error = "--frames and --csv need --benchmark";
        return ParseResult::UsageError;
    }
    return ParseResult::Run;
}
