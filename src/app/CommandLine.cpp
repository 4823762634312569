/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, and holds the
 * usage text. For each argument the loop in parseCommandLine matches the option, takes a value
 * through one of two lambdas that also step the index past it, and checks numbers, sizes and names
 * before storing them. The first problem ends the parse with one line in error, so later mistakes
 * go unreported. Rules between options, such as --csv needing --benchmark, are tested after the
 * loop, which frees them from the order on the command line.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "app/ViewedModelFile.h"

using irr::u32;

// The limits and defaults in this text are written out by hand: 8 models, 4 maps, 320x240, 256
// threads and 600 frames repeat constants and initial values of the header, so a change there must
// be made here too. The header's extern declaration gives this const pointer external linkage;
// without it a const at namespace scope would be private to this source file.
const char* const kUsageText =
    "usage: tessara [--data DIR] [--model FILE]... [--map FILE]... [--map-height H]\n"
    "               [--screenshots DIR] [--size WxH] [--fullscreen]\n"
    "               [--light flat|lit|shadows]\n"
    "               [--renderer fine|classic] [--rays full|half] [--threads N]\n"
    "               [--overlap]\n"
    "       tessara [--screenshots DIR] [--size WxH] [--fullscreen] FILE [FILE...]\n"
    "       tessara --benchmark [--frames N] [--csv FILE] [--data DIR]\n"
    "                           [--rays full|half] [--threads N] [--overlap]\n"
    "       tessara --help\n"
    "\n"
    "options:\n"
    "  --data DIR         read the VXO files from DIR instead of data/; a file DIR lacks\n"
    "                     comes from the shipped data (a model also as NAME.vox)\n"
    "  --model FILE       a model of the row (.vxo or .vox); up to 8, in row order from\n"
    "                     the first slot; the other slots keep their usual models\n"
    "  --map FILE         a map (.vxo, .vox or a PNG heightmap); up to 4, which M steps\n"
    "                     through in order instead of the usual four\n"
    "  --map-height H     cells high (1 to 256) of a map made from a PNG (default 64)\n"
    "  --screenshots DIR  write F12 screenshots and F5 saves into DIR (default: the\n"
    "                     working folder)\n"
    "  --size WxH         window of W by H pixels, from 320x240 up to the screen (default 800x600)\n"
    "  --fullscreen       the whole screen, at the screen's size (or at --size)\n"
    "  --light MODE       start with flat (the default), lit (corner occlusion and a\n"
    "                     sun) or shadows lighting\n"
    "  --renderer NAME    start in voxel mode, drawn by NAME: fine (every pixel, the whole\n"
    "                     scene, the polygon mode's camera) or classic (the fixed views)\n"
    "  --rays full|half   fine renderer: one ray per pixel (default) or per 2 by 2 pixels\n"
    "  --threads N        fine renderer: N threads, 1 to 256 (default: every usable core)\n"
    "  --overlap          fine renderer: trace each frame while the frame before is\n"
    "                     shown (each picture comes one frame later)\n"
    "  --benchmark        run a fixed tour of every map and mode, print a table, end\n"
    "  --frames N         frames per leg of the benchmark tour (default 600)\n"
    "  --csv FILE         with --benchmark: write every frame's stage times to FILE\n"
    "  FILE, --view FILE  view a .vox or .vxo model alone (up to 256 cells a side); a\n"
    "                     FILE without --view must end in .vox or .vxo\n"
    "  --help             print this text\n"
    "\n"
    "keys:\n"
    "  arrows             scroll the terrain window\n"
    "  M                  next heightmap\n"
    "  R                  polygon or voxel (ray-cast) rendering\n"
    "  P                  straight or diagonal view (voxel mode)\n"
    "  V                  fixed-view ray caster or fine renderer (voxel mode)\n"
    "  W                  wireframe (polygon mode)\n"
    "  L                  lighting: flat, lit (corner occlusion and a sun), lit with\n"
    "                     shadows (drawn lit where a renderer casts no shadows)\n"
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
    "  F5                 save the terrain with its holes: tessara-YYYYMMDD-HHMMSS.vxo\n"
    "                     (and .vox when it fits in 256 a side), the paths on stdout\n"
    "  F12                screenshot: tessara-YYYYMMDD-HHMMSS.png, its path on stdout\n"
    "\n"
    "viewer keys (tessara FILE), where they differ:\n"
    "  left, right        turn the model by 15 degrees\n"
    "  up, down           look from 15 degrees higher or lower\n"
    "  Space              stop or start the model's turn (\"paused\" at the top right)\n"
    "  PageDown, PageUp   next or previous .vox or .vxo file of the file's folder, in\n"
    "                     name order (of the files given, when there are several)\n"
    "  wheel              camera nearer (to a few cells from the model) or farther\n"
    "  F5                 save the model (as shown, turned as in its file)\n"
    "  R, P, W, C, Q, F1-F3, F12 and the mouse as in the demo; M, Backspace, [ and ]\n"
    "                     do nothing\n";

namespace {

// A whole decimal number in [low, high], decimal digits only; anything
// else (a sign, a space, a point) is refused.
bool parseInt(const char* text, int low, int high, int& value)
{
    // The digit test comes first because strtol itself skips leading spaces and accepts a sign, so
    // " 5" and "+5" stop here. Leading zeros pass, and base 10 reads "010" as 10.
    if (!text || !*text || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // The range is compared while the number is still a long, so the narrowing to int below loses
    // nothing. On refusal value keeps what it held, which leaves a caller's default in place.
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
    // The split is at the first lower-case x. "800x600" gives 800 and 600; "800x600x2" leaves
    // "600x2" for the height, which fails the digit test, and "x600" fails on its empty width.
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    // Both halves go into locals first, so a good width beside a bad height leaves the caller's
    // size unchanged.
    int w = 0, h = 0;
    if (!parseInt(text.substr(0, cross).c_str(), int(kMinWindowWidth), 65535, w) ||
        !parseInt(text.substr(cross + 1).c_str(), int(kMinWindowHeight), 65535, h))
        return false;
    width = u32(w);
    height = u32(h);
    return true;
}

// The accepted words are the ones lightModeName returns, matched exactly, case included. A new
// mode has to be added to the list here, and to the usage and error texts, which spell the names
// out.
bool parseLightMode(const std::string& text, LightMode& mode)
{
    for (LightMode m : {LightMode::Flat, LightMode::Lit, LightMode::Shadows})
        if (text == lightModeName(m))
        {
            mode = m;
            return true;
        }
    return false;
}

} // namespace

// Expects options freshly constructed: flags are set but not cleared, and file lists are appended
// to, so values from an earlier parse would remain. Fields are written as their arguments are
// read, so after Help or UsageError options may be partly filled.
ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine& options,
                             std::string& error)
{
    // The frame count starts at 600, so its value cannot show whether --frames was named. This
    // flag lets the check after the loop refuse even "--frames 600" without --benchmark.
    bool framesGiven = false;
    // Holds the options that have gone through takeValue. Those read by takeRepeated stay out of
    // it, since they are limited by count instead.
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // The option's value, the next argument; consumed when there is one.
        // Every option with a value is given at most once, and its value is
        // never empty.
        auto takeValue = [&](const char* what, std::string& value) {
            // The next argument is taken as the value whatever it looks like: in "--csv
            // --benchmark" the file name is "--benchmark", the benchmark is not switched on, and
            // the check after the loop then refuses --csv.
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
            // Moves i onto the value; the loop's own step then passes it, so it is not read again
            // as an option.
            value = argv[++i];
            return true;
        };

        // An option that may be given again appends its value each time.
        auto takeRepeated = [&](const char* what, std::vector<std::string>& values, int most) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                error = option + " needs " + what;
                return false;
            }
            // Tested before the append: with most at 8, the eighth file finds seven stored and is
            // taken, the ninth finds eight and is refused.
            if (int(values.size()) >= most)
            {
                error = option + " is given more than " + std::to_string(most) + " times";
                return false;
            }
            values.push_back(argv[++i]);
            return true;
        };

        std::string frames;
        std::string height;
        // Help wins over whatever follows it but not over an error before it: "--help --bogus"
        // returns Help, "--bogus --help" returns UsageError.
        if (option == "--help" || option == "-h")
            return ParseResult::Help;
        else if (option == "--benchmark")
            options.benchmark = true;
        else if (option == "--data")
        {
            if (!takeValue("a folder", options.dataFolder))
                return ParseResult::UsageError;
            // Set even for "--data data", which the folder's name alone would not tell from the
            // default.
            options.dataFolderGiven = true;
        }
        else if (option == "--model")
        {
            if (!takeRepeated("a file", options.modelFiles, kMaxModelFiles))
                return ParseResult::UsageError;
        }
        else if (option == "--map")
        {
            if (!takeRepeated("a file", options.mapFiles, kMaxMapFiles))
                return ParseResult::UsageError;
        }
        else if (option == "--map-height")
        {
            if (!takeValue("a number", height))
                return ParseResult::UsageError;
            if (!parseInt(height.c_str(), 1, 256, options.mapHeight))
            {
                error = "--map-height needs a whole number from 1 to 256, not \"" + height + "\"";
                return ParseResult::UsageError;
            }
            // Kept apart from the height because a given 64 equals the default, and must still be
            // refused without --map.
            options.mapHeightGiven = true;
        }
        else if (option == "--screenshots")
        {
            if (!takeValue("a folder", options.screenshotFolder))
                return ParseResult::UsageError;
        }
        else if (option == "--view")
        {
            // Takes names the bare form below turns away, such as one beginning with a dash. As
            // takeValue refuses a second --view, further files have to be given bare; both forms
            // append to one list, in command-line order.
            std::string file;
            if (!takeValue("a .vox or .vxo file", file))
                return ParseResult::UsageError;
            options.viewFiles.push_back(file);
        }
        else if (option[0] != '-' && isModelFileName(option))
            options.viewFiles.push_back(option);
        else if (option == "--fullscreen")
            options.fullscreen = true;
        else if (option == "--overlap")
            options.overlapFineTrace = true;
        else if (option == "--size")
        {
            std::string size;
            if (!takeValue("a size WxH", size))
                return ParseResult::UsageError;
            // The one message below answers a malformed size, a side under the minimum and a side
            // over 65535 alike.
            if (!parseSize(size, options.windowWidth, options.windowHeight))
            {
                error = "--size needs WxH, whole numbers from 320x240 up, not \"" + size + "\"";
                return ParseResult::UsageError;
            }
            options.windowSizeGiven = true;
        }
        else if (option == "--light")
        {
            std::string mode;
            if (!takeValue("a lighting", mode))
                return ParseResult::UsageError;
            if (!parseLightMode(mode, options.light))
            {
                error = "--light needs flat, lit or shadows, not \"" + mode + "\"";
                return ParseResult::UsageError;
            }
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
            // Needed beside fineRenderer, which is false both for "--renderer classic" and when
            // the option is absent.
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
            // The number is the side of a pixel block, not its area: 2 means one ray for 4 pixels,
            // so an 800x600 picture takes 400x300 rays.
            options.pixelsPerRay = rays == "half" ? 2 : 1;
        }
        else if (option == "--threads")
        {
            std::string threads;
            int count = 0;
            if (!takeValue("a number", threads))
                return ParseResult::UsageError;
            // The lower bound of 1 refuses a typed 0, which stays reserved in threadCount for
            // using every core.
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
            // A bare file name that isModelFileName does not accept also ends up here.
            error = "unknown option " + option;
            return ParseResult::UsageError;
        }
    }
    // From here on the whole command line is known, so "FILE --benchmark" and "--benchmark FILE"
    // are refused alike.
    if (!options.viewFiles.empty())
    {
        // Picks one option to name in the message, the first that applies in this order: with both
        // --benchmark and --map it is --benchmark. Null means none conflicts, and options such as
        // --light or --renderer go through with a viewed file.
        const char* demoOption = options.benchmark           ? "--benchmark"
                                 : options.dataFolderGiven   ? "--data"
                                 : !options.modelFiles.empty() ? "--model"
                                 : !options.mapFiles.empty()   ? "--map"
                                                               : nullptr;
        if (demoOption)
        {
            error = std::string(demoOption) + " is for the demo, not for viewing a file";
            return ParseResult::UsageError;
        }
    }
    // An empty csvPath means --csv was not given, which holds because takeValue refuses an empty
    // value.
    if ((framesGiven || !options.csvPath.empty()) && !options.benchmark)
    {
        error = "--frames and --csv need --benchmark";
        return ParseResult::UsageError;
    }
    // Asks for some --map but not for a PNG: "--map-height 32 --map a.vxo" passes this check.
    if (options.mapHeightGiven && options.mapFiles.empty())
    {
        error = "--map-height needs --map";
        return ParseResult::UsageError;
    }
    return ParseResult::Run;
}
