/*
 * Times live frames of the demo in polygon mode, then draws the scene they left again without the
 * rest of the frame, once from plain arrays and once from buffer objects. The work goes in rounds,
 * each with its own live block and both replays, so a slow spell of the machine tends to weigh on
 * all three. Medians per round are condensed into the figures, which the two print functions only
 * read. The replays need live frames before them, since they draw whatever meshes stand at that
 * moment.
 */
#include "app/BenchmarkReplay.h"

#include <algorithm>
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

// Models, text and map must all change together, or a replay would mix arrays and buffer objects
// in one time.
void drawEveryMeshAs(VoxSceneNode& node, scene::E_HARDWARE_MAPPING hint)
{
    for (VoxelObject& model : node.models)
        model.setHardwareMappingHint(hint);
    node.textObject.setHardwareMappingHint(hint);
    node.mapObject.setDrawingHint(hint);
}

// The scene drawn frames times as it stands, the models turning as in a
// frame; each time from beginScene to the end of endScene.
void replay(DemoLoop& loop, int frames, scene::E_HARDWARE_MAPPING hint, std::vector<double>& times)
{
    drawEveryMeshAs(*loop.node, hint);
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
    // The hint ends as static whatever it was before, so the next round's live frames do not
    // inherit the array drawing.
    drawEveryMeshAs(*loop.node, scene::EHM_STATIC);
}

const int kMostRounds = 5;

} // namespace

// Returns false as soon as a frame cannot be run; the figures are then untouched or hold only
// frame counts, so they should not be printed.
bool runPolygonReplay(DemoLoop& loop, int frames, ReplayFigures& figures)
{
    if (!loop.state.polygonMode)
        postKeyRelease(loop, KEY_KEY_R);
    loop.node->scrollPosition.set(0, 0, 0);
    if (!runFrames(loop, kSettleFrames))
        return false;
    // Too few frames give fewer rounds, and a remainder is dropped: 12 frames make 5 rounds of 2,
    // 3 frames make 3 rounds of 1.
    const int rounds = std::max(1, std::min(kMostRounds, frames));
    const int perRound = std::max(1, frames / rounds);
    std::vector<double> roundLive, roundArrays, roundBuffers, ratios, unmeshed;
    std::vector<double> live, fromArrays, fromBuffers;
    figures = ReplayFigures();
    for (int round = 0; round < rounds; ++round)
    {
        live.clear();
        for (int i = 0; i < perRound; ++i)
        {
            const u32 before = loop.inspector.profile.framesEnded;
            if (!loop.device->run() || !runFrame(loop))
                return false;
            // No new sample was ended, so reading the last one would count an earlier frame twice.
            if (loop.inspector.profile.framesEnded == before)
                continue;
            const FrameSample& sample = loop.inspector.profile.last;
            const double ms = sample.stageMs[int(Stage::Frame)];
            live.push_back(ms);
            ++figures.liveFrames;
            if (sample.chunksMeshed != 0)
                ++figures.meshingFrames;
            else
                unmeshed.push_back(ms);
        }
        fromArrays.clear();
        fromBuffers.clear();
        replay(loop, perRound, scene::EHM_NEVER, fromArrays);
        replay(loop, perRound, scene::EHM_STATIC, fromBuffers);
        // A round without a live sample adds nothing to any list, which keeps the three medians
        // paired by round.
        if (live.empty())
            continue;
        roundLive.push_back(median(live));
        roundArrays.push_back(median(fromArrays));
        roundBuffers.push_back(median(fromBuffers));
        if (roundBuffers.back() > 0.0)
            ratios.push_back(roundLive.back() / roundBuffers.back());
    }
    figures.rounds = int(roundLive.size());
    figures.framesPerRound = perRound;
    figures.frameMs = median(roundLive);
    figures.fromArraysMs = median(roundArrays);
    figures.fromBuffersMs = median(roundBuffers);
    if (!ratios.empty())
    {
        // The median of the ratios can differ from the ratio of the medians: live 6, 8, 10 over
        // buffers 3, 2, 5 gives ratios 2, 4, 2 and so 2, while 8 over 3 is 2.67.
        figures.roundRatio = median(ratios);
        figures.lowestRatio = *std::min_element(ratios.begin(), ratios.end());
        figures.highestRatio = *std::max_element(ratios.begin(), ratios.end());
    }
    figures.frameWithoutMeshingMs = median(unmeshed);
    return true;
}

void printPolygonReplay(FILE* out, const ReplayFigures& figures)
{
    std::fprintf(out, "benchmark polygon replay: frame %.2f ms, its geometry again from arrays "
                      "%.2f ms, from buffer objects %.2f ms",
                 figures.frameMs, figures.fromArraysMs, figures.fromBuffersMs);
    // Left out at zero, which would otherwise be a division by zero.
    if (figures.fromBuffersMs > 0.0)
        std::fprintf(out, " (frame %.2f times the buffer-object replay)",
                     figures.frameMs / figures.fromBuffersMs);
    std::fprintf(out, "\n");
    std::fflush(out);
}

void printPolygonReplayRounds(FILE* out, const ReplayFigures& figures)
{
    if (figures.rounds < 1)
        return;
    std::fprintf(out, "benchmark polygon replay rounds: %d of %d frames each way, frame against "
                      "the buffer-object replay %.2f times (rounds %.2f to %.2f); %d of %d live "
                      "frames meshed chunks, the others' median %.2f ms\n",
                 figures.rounds, figures.framesPerRound, figures.roundRatio, figures.lowestRatio,
                 figures.highestRatio, figures.meshingFrames, figures.liveFrames,
                 figures.frameWithoutMeshingMs);
    std::fflush(out);
}
