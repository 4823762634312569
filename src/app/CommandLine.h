#pragma once
// The program's command line: the options, their parsing and the usage text.
// Without options the demo runs interactively on data/.

#include <string>
#include <vector>

#include "voxel/DemoDimensions.h"
#include "voxel/LightRule.h"

struct CommandLine
{
    std::string dataFolder = "data";   // where the twelve VXO files are read from
    bool dataFolderGiven = false;      // --data named it, so it must be a folder
    std::vector<std::string> modelFiles;  // --model, in order: the first slots of the row
    std::vector<std::string> mapFiles;    // --map, in order: the whole map cycle
    int mapHeight = 64;                // --map-height: cells high of a terrain made from a PNG
    bool mapHeightGiven = false;
    bool benchmark = false;            // run the fixed benchmark tour, then end
    int benchmarkFrames = 600;         // frames per leg of the tour
    std::string csvPath;               // empty: no per-frame CSV
    std::string screenshotFolder = ".";// where F12 writes its PNG files
    irr::u32 windowWidth = kScreenWidth;   // the window's size in pixels
    irr::u32 windowHeight = kScreenHeight;
    bool windowSizeGiven = false;      // --size named it
    bool fullscreen = false;           // the whole screen, at its own size unless --size
    // Files named alone or by --view: the viewer opens the first; with more
    // than one, PageUp and PageDown step through these.
    std::vector<std::string> viewFiles;
    LightMode light = LightMode::Flat; // --light: the lighting the demo starts in
    // --renderer: start in voxel mode, drawn by the whole-scene renderer
    // (fine) or by the fixed-view ray caster (classic); V switches later.
    bool rendererGiven = false;
    bool fineRenderer = false;
    irr::u32 pixelsPerRay = 1;         // --rays half: one ray per 2 by 2 pixels
    unsigned threadCount = 0;          // --threads N; 0: every core the process may use
    // --overlap: the fine renderer traces each frame while the GL shows the
    // frame before's picture (app/DemoLoop.h, overlapFineTrace).
    bool overlapFineTrace = false;
};

enum class ParseResult
{
    Run,        // options accepted: start the demo
    Help,       // --help: print the usage, status 0
    UsageError, // print the reason and the usage, status 2
};

// Reads argv[1..argc-1] into options. On UsageError, error holds one line
// saying what was wrong (without the usage).
ParseResult parseCommandLine(int argc, const char* const* argv, CommandLine& options,
                             std::string& error);

// How many files --model and --map take at most: the row's slots, the
// shipped data's heightmaps.
const int kMaxModelFiles = 8;
const int kMaxMapFiles = 4;

// The smallest window --size takes; the largest is the screen, known only
// once the display is open.
const irr::u32 kMinWindowWidth = 320;
const irr::u32 kMinWindowHeight = 240;

// The most worker threads --threads takes.
const unsigned kMaxThreadCount = 256;

// The usage: the options and every key, one per line.
extern const char* const kUsageText;
