// CPU time each inspection view adds to the demo's frame, in its real
// 800 by 600 window: the main thread's CPU time per frame with the view on
// against the frames with every view off just before and after, in
// alternating blocks so that a busy machine slows both alike. F1 and F2 are
// weighed in polygon mode (F2 draws only there), F1 and F3 in voxel mode.
// A row for no view at all, measured alike, shows how far apart two sets of
// the same frames read: the figures are as good as that row is near 0.
//
// The demo's opening burst of particles is let pass first: for some 2000
// frames its frame times swing by a factor of five within a second, which
// drowns a view's tenth of a millisecond.
//
//   tessara_viewcost [FRAMES [SETTLE]]   FRAMES per view and mode (300),
//                                        after SETTLE frames (2400)
//
// Run from the program's folder, with a display.

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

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
    bool Inspector::*flag;  // null: no view, the control
    bool polygon;
};

struct Cost
{
    double offMs = 0;    // median frame with the view off
    double onMs = 0;     // median frame with it on
    double addedMs = 0;  // median of the paired block differences
};

// CPU ms per frame over frames frames with the view on and as many with it
// off, in blocks of kBlock frames: off, on, off, on, ..., off. Each on
// block is weighed against the mean of the off blocks on either side of
// it, so that a drift in what the frames draw (particles, turning models)
// cancels; the added cost is the median of those differences.
bool measure(DemoLoop& loop, const View& view, int frames, Cost& cost)
{
    const int kBlock = 10;
    std::vector<double> off, on, offBlocks, onBlocks;
    auto runBlock = [&](bool viewOn) {
        if (view.flag)
            loop.inspector.*view.flag = viewOn;
        std::vector<double> block;
        for (int i = 0; i < kBlock; ++i)
        {
            const double start = threadCpuMs();
            if (!loop.device->run() || !runFrame(loop))
                return false;
            block.push_back(threadCpuMs() - start);
        }
        (viewOn ? on : off).insert((viewOn ? on : off).end(), block.begin(), block.end());
        (viewOn ? onBlocks : offBlocks).push_back(median(block));
        return true;
    };
    if (!runBlock(false))
        return false;
    for (int done = 0; done < frames; done += kBlock)
        if (!runBlock(true) || !runBlock(false))
            return false;
    if (view.flag)
        loop.inspector.*view.flag = false;
    std::vector<double> added;
    for (size_t k = 0; k < onBlocks.size(); ++k)
        added.push_back(onBlocks[k] - (offBlocks[k] + offBlocks[k + 1]) / 2);
    cost.offMs = median(off);
    cost.onMs = median(on);
    cost.addedMs = median(added);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    const int settle = argc > 2 ? std::atoi(argv[2]) : 2400;
    if (argc > 3 || frames <= 0 || settle < 0 || (argc > 2 && settle == 0 && argv[2][0] != '0'))
    {
        std::fprintf(stderr, "usage: tessara_viewcost [FRAMES [SETTLE]]\n");
        return 2;
    }
    DemoLoop loop;
    if (!startDemo(loop))
    {
        std::fprintf(stderr, "tessara_viewcost: no device (is there a display?)\n");
        return 1;
    }
    loop.device->getLogger()->setLogLevel(ELL_NONE);
    std::printf("main-thread CPU ms per frame (median), %d frames each after %d, driver %ls\n",
                frames, settle, loop.driver->getName());
    for (int i = 0; i < settle; ++i)
        if (!loop.device->run() || !runFrame(loop))
            return 1;
    const View views[] = {{"no view, polygon", nullptr, true},
                          {"F1 profiler, polygon", &Inspector::profilerOn, true},
                          {"F2 chunk view, polygon", &Inspector::chunkViewOn, true},
                          {"no view, voxel", nullptr, false},
                          {"F1 profiler, voxel", &Inspector::profilerOn, false},
                          {"F3 ray cost, voxel", &Inspector::rayCostOn, false}};
    for (const View& view : views)
    {
        loop.state.polygonMode = view.polygon;
        for (int i = 0; i < 3; ++i)  // the mode change shows from the next frame on
            if (!loop.device->run() || !runFrame(loop))
                return 1;
        Cost cost;
        if (!measure(loop, view, frames, cost))
        {
            std::fprintf(stderr, "tessara_viewcost: the window was closed\n");
            return 1;
        }
        std::printf("%-24s off %7.3f  on %7.3f  added %+7.3f\n", view.name, cost.offMs,
                    cost.onMs, cost.addedMs);
        std::fflush(stdout);
    }
    stopDemo(loop);
    return 0;
}
