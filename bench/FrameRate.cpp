// Frames per second of the demo's own frame loop, in its 800 by 600 window,
// for each heightmap at its start position: polygon mode, then voxel mode in
// the straight and in the diagonal view. The HUD's figure is drawn in pixels;
// this prints it as text.
//
//   tessara_fps [FRAMES [WARMUP]]      defaults 300 and 60, per case
//
// Run from the program's folder (data/ and the target texture), with a
// display. The commands go through the device as key releases, the same way
// the keyboard's do.

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <irrlicht.h>

#include "app/BenchmarkRun.h"
#include "app/DemoLoop.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

// Frames per second over frames passes, after warmup passes that let the
// mode change reach the drawing and the first chunk meshes be built.
// Negative when the loop ended.
double measure(DemoLoop& loop, int frames, int warmup)
{
    if (!runFrames(loop, warmup))
        return -1.0;
    const auto start = std::chrono::steady_clock::now();
    if (!runFrames(loop, frames))
        return -1.0;
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return frames / seconds.count();
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    const int warmup = argc > 2 ? std::atoi(argv[2]) : 60;
    if (frames <= 0 || warmup < 0)
    {
        std::fprintf(stderr, "usage: tessara_fps [FRAMES [WARMUP]]\n");
        return 2;
    }

    DemoLoop loop;
    if (!startDemo(loop))
    {
        std::fprintf(stderr, "tessara_fps: no device (is there a display?)\n");
        return 1;
    }
    loop.device->getLogger()->setLogLevel(ELL_NONE);
    std::printf("driver: %ls\n", loop.driver->getName());
    std::printf("frames per case: %d after %d warm-up frames\n", frames, warmup);

    bool ok = true;
    for (int map = 1; map <= 4 && ok; ++map)
    {
        if (map > 1)
            postKeyRelease(loop, KEY_KEY_M);  // the next heightmap, as the M key loads it
        loop.node->scrollPosition.set(0, 0, 0);

        struct Case
        {
            const char* name;
            bool polygon;
            bool diagonal;
        };
        const Case cases[] = {{"polygon", true, false},
                              {"voxel straight", false, false},
                              {"voxel diagonal", false, true}};
        for (const Case& c : cases)
        {
            if (loop.state.polygonMode != c.polygon)
                postKeyRelease(loop, KEY_KEY_R);
            if (loop.node->raycaster.diagonalView != c.diagonal)
                postKeyRelease(loop, KEY_KEY_P);
            const double fps = measure(loop, frames, warmup);
            if (fps < 0)
            {
                std::fprintf(stderr, "tessara_fps: the window was closed\n");
                ok = false;
                break;
            }
            std::printf("hm%d %-15s %8.1f fps\n", map, c.name, fps);
            std::fflush(stdout);
        }
    }

    stopDemo(loop);
    return ok ? 0 : 1;
}
