// CPU time each inspection view adds to the demo's frame, in its real
// 800 by 600 window: the main thread's CPU time per frame with the view on
// against the same frames with every view off, in alternating blocks so
// that a busy machine slows both alike. F1 and F2 are weighed in polygon
// mode (F2 draws only there), F1 and F3 in voxel mode.
//
//   tessara_viewcost [FRAMES]      default 300 frames per view and mode
//
// Run from the program's folder, with a display.

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include <irrlicht.h>

#include "app/DemoLoop.h"
#include "inspect/FrameStats.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct View
{
    const char* name;
    bool Inspector::*flag;
    bool polygon;
};

// Median CPU ms per frame of frames frames, with the view's flag set as on
// says; blocks of 10 frames alternate between on and off.
bool measure(DemoLoop& loop, const View& view, int frames, double& offMs, double& onMs)
{
    std::vector<double> off, on;
    for (int done = 0; done < frames; done += 10)
    {
        for (bool viewOn : {false, true})
        {
            loop.inspector.*view.flag = viewOn;
            for (int i = 0; i < 10; ++i)
            {
                const double start = threadCpuMs();
                if (!loop.device->run() || !runFrame(loop))
                    return false;
                (viewOn ? on : off).push_back(threadCpuMs() - start);
            }
        }
    }
    loop.inspector.*view.flag = false;
    offMs = median(off);
    onMs = median(on);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    if (frames <= 0)
    {
        std::fprintf(stderr, "usage: tessara_viewcost [FRAMES]\n");
        return 2;
    }
    DemoLoop loop;
    if (!startDemo(loop))
    {
        std::fprintf(stderr, "tessara_viewcost: no device (is there a display?)\n");
        return 1;
    }
    loop.device->getLogger()->setLogLevel(ELL_NONE);
    std::printf("main-thread CPU ms per frame (median), %d frames each, driver %ls\n", frames,
                loop.driver->getName());
    const View views[] = {{"F1 profiler, polygon", &Inspector::profilerOn, true},
                          {"F2 chunk view, polygon", &Inspector::chunkViewOn, true},
                          {"F1 profiler, voxel", &Inspector::profilerOn, false},
                          {"F3 ray cost, voxel", &Inspector::rayCostOn, false}};
    for (const View& view : views)
    {
        gPolygonMode = view.polygon;
        for (int i = 0; i < 3; ++i)  // the mode change shows from the next frame on
            if (!loop.device->run() || !runFrame(loop))
                return 1;
        double off = 0, on = 0;
        if (!measure(loop, view, frames, off, on))
        {
            std::fprintf(stderr, "tessara_viewcost: the window was closed\n");
            return 1;
        }
        std::printf("%-24s off %7.3f  on %7.3f  added %+7.3f\n", view.name, off, on, on - off);
        std::fflush(stdout);
    }
    stopDemo(loop);
    return 0;
}
