// Tessara Demo: a voxel terrain with turning models, drawn as polygons or
// by a software ray caster. One pass of the loop below is one frame.

#include <cstdio>
#include <string>

#include "app/BenchmarkRun.h"
#include "app/CommandLine.h"
#include "app/DemoLoop.h"
#include "app/ModelViewer.h"
#include "app/OptionPaths.h"
#include "app/SceneFileChoice.h"
#include "memory/HeapTuning.h"
#include "voxel/DataFile.h"

int main(int argc, char** argv)
{
    keepFreedHeapPages();
    CommandLine options;
    std::string error;
    switch (parseCommandLine(argc, argv, options, error))
    {
    case ParseResult::Help:
        std::fputs(kUsageText, stdout);
        return 0;
    case ParseResult::UsageError:
        std::fprintf(stderr, "tessara: %s\n%s", error.c_str(), kUsageText);
        return 2;
    case ParseResult::Run:
        break;
    }

    if (!checkOptionPaths(options, error))
    {
        std::fprintf(stderr, "tessara: %s\n", error.c_str());
        return 1;
    }

    SceneFileChoice choice;
    if (!chooseSceneFiles(options, choice, error))
    {
        std::fprintf(stderr, "tessara: %s\n", error.c_str());
        return 1;
    }
    if (!choice.origins.empty())
        printMessageLine(("tessara: " + choice.origins).c_str());
    // The viewer reads its files before any window opens: each one given
    // must read, the first is shown.
    ModelViewer viewer;
    for (size_t i = 0; i < options.viewFiles.size(); ++i)
    {
        ViewedModel model;
        if (!readViewedModel(options.viewFiles[i], model, error))
        {
            std::fprintf(stderr, "tessara: %s: %s\n", options.viewFiles[i].c_str(), error.c_str());
            return 1;
        }
        if (i == 0)
            viewer.model = std::move(model);
    }

    DemoLoop loop;
    if (!options.viewFiles.empty())
    {
        viewer.files = viewerFilesFor(options.viewFiles);
        loop.viewer = &viewer;
    }
    loop.dataFolder = options.dataFolder;
    loop.sceneFiles = choice.files;
    loop.windowSize = irr::core::dimension2du(options.windowWidth, options.windowHeight);
    loop.windowSizeGiven = options.windowSizeGiven;
    loop.fullscreen = options.fullscreen;
    loop.state.light = options.light;
    loop.threadCount = options.threadCount;
    loop.pixelsPerRay = options.pixelsPerRay;
    loop.overlapFineTrace = options.overlapFineTrace;
    if (options.rendererGiven)
    {
        loop.state.polygonMode = false;
        loop.state.fineRenderer = options.fineRenderer;
    }
    if (!startDemo(loop))
    {
        if (!loop.startError.empty())
            std::fprintf(stderr, "tessara: %s\n", loop.startError.c_str());
        return 1;
    }
    loop.inspector.screenshotFolder = options.screenshotFolder;
    loop.receiver.saveFolder = options.screenshotFolder;

    if (options.benchmark)
    {
        const int status = runBenchmark(loop, options.benchmarkFrames, options.csvPath);
        stopDemo(loop);
        return status;
    }

    // The device delivers key events inside run(), so every command runs
    // between two frames.
    while (loop.device->run() && runFrame(loop))
    {
    }

    stopDemo(loop);
    return 0;
}
