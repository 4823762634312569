#include "app/BenchmarkReplay.h"

#include <chrono>
#include <vector>

#include "app/BenchmarkRun.h"
#include "app/DemoLoop.h"
#include "inspect/FrameStats.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

// Frames run after a command and not measured: a mode change shows from
// the frame after the one that takes it in.
const int kSettleFrames = 2;

void drawEveryMeshAs(VoxSceneNode& node, scene::E_HARDWARE_MAPPING hint)
{
    for (VoxelObject& model : node.models)
        model.setHardwareMappingHint(hint);
    node.textObject.setHardwareMappingHint(hint);
    node.mapObject.setDrawingHint(hint);
}

// The scene drawn frames times as it stands, the models turning as in a
// frame; the median time from beginScene to the end of endScene.
double replayMs(DemoLoop& loop, int frames, scene::E_HARDWARE_MAPPING hint)
{
    drawEveryMeshAs(*loop.node, hint);
    std::vector<double> times;
    times.reserve(size_t(frames));
    // One frame unmeasured: buffer objects are filled at their first draw.
    for (int i = -1; i < frames; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        loop.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        loop.smgr->drawAll();
        loop.driver->endScene();
        const auto end = std::chrono::steady_clock::now();
        if (i >= 0)
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    drawEveryMeshAs(*loop.node, scene::EHM_STATIC);
    return median(times);
}

} // namespace

bool runPolygonReplay(DemoLoop& loop, int frames, ReplayFigures& figures)
{
    if (!loop.state.polygonMode)
        postKeyRelease(loop, KEY_KEY_R);
    loop.node->scrollPosition.set(0, 0, 0);
    if (!runFrames(loop, kSettleFrames))
        return false;
    std::vector<double> live;
    live.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i)
    {
        const u32 before = loop.inspector.profile.framesEnded;
        if (!loop.device->run() || !runFrame(loop))
            return false;
        if (loop.inspector.profile.framesEnded != before)
            live.push_back(loop.inspector.profile.last.stageMs[int(Stage::Frame)]);
    }
    figures.frameMs = median(live);
    figures.fromArraysMs = replayMs(loop, frames, scene::EHM_NEVER);
    figures.fromBuffersMs = replayMs(loop, frames, scene::EHM_STATIC);
    return true;
}

void printPolygonReplay(FILE* out, const ReplayFigures& figures)
{
    std::fprintf(out, "benchmark polygon replay: frame %.2f ms, its geometry again from arrays "
                      "%.2f ms, from buffer objects %.2f ms",
                 figures.frameMs, figures.fromArraysMs, figures.fromBuffersMs);
    if (figures.fromBuffersMs > 0.0)
        std::fprintf(out, " (frame %.2f times the buffer-object replay)",
                     figures.frameMs / figures.fromBuffersMs);
    std::fprintf(out, "\n");
    std::fflush(out);
}
