#include "app/BenchmarkRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/BenchmarkReplay.h"
#include "app/DemoLoop.h"
#include "inspect/BenchmarkReport.h"
#include "inspect/UploadFloor.h"
#include "scene/CameraOrbit.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

// Particles draw from rand(): every run starts from the same sequence.
const unsigned kSeed = 1;

// Frames run after a command and not measured: a mode change shows from
// the frame after the one that takes it in.
const int kSettleFrames = 2;

// One leg: the window sweeps the terrain while each frame's profile is kept.
bool runLeg(DemoLoop& loop, int frames, BenchmarkLeg& leg)
{
    const VoxelMapObject& terrain = loop.node->mapObject;
    const int rangeX = std::max(0, int(terrain.sizeX - s32(kWindowSide)));
    const int rangeZ = std::max(0, int(terrain.sizeZ - s32(kWindowSide)));
    leg.frames.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i)
    {
        int x = 0, z = 0;
        tourScroll(i, frames, rangeX, rangeZ, x, z);
        loop.node->scrollPosition.set(f32(x), 0, f32(z));
        const u32 before = loop.inspector.profile.framesEnded;
        if (!loop.device->run() || !runFrame(loop))
            return false;
        if (loop.inspector.profile.framesEnded != before)
            leg.frames.push_back(loop.inspector.profile.last);
    }
    return true;
}

// Puts the loop into a mode with the keys a user would press: V acts in
// voxel mode only, so a change of renderer passes through voxel mode.
void enterMode(DemoLoop& loop, bool polygon, bool fine, bool diagonal)
{
    if (loop.state.fineRenderer != fine)
    {
        if (loop.state.polygonMode)
            postKeyRelease(loop, KEY_KEY_R);
        postKeyRelease(loop, KEY_KEY_V);
    }
    if (loop.state.polygonMode != polygon)
        postKeyRelease(loop, KEY_KEY_R);
    if (loop.node->raycaster.diagonalView != diagonal)
        postKeyRelease(loop, KEY_KEY_P);
}

// The fine renderer's legs: the usual window and a large screen (which a
// smaller window shows stretched) from the resting camera, and the usual
// window from a camera turned round to the window's right side and
// lowered, which looks across the terrain, its rays long and grazing.
struct FineLeg
{
    const char* name;
    core::dimension2du size;
    f32 yawDegrees, pitchByDegrees;
};
const FineLeg kFineLegs[] = {{"800x600", {800, 600}, 0, 0},
                             {"1920x1080", {1920, 1080}, 0, 0},
                             {"turned", {800, 600}, 120, -25}};

// The settle frames and the leg; false when the window closed.
bool runSettledLeg(DemoLoop& loop, int frames, BenchmarkLeg& leg)
{
    loop.node->scrollPosition.set(0, 0, 0);
    return runFrames(loop, kSettleFrames) && runLeg(loop, frames, leg);
}

} // namespace

int runBenchmark(DemoLoop& loop, int frames, const std::string& csvPath)
{
    loop.device->getLogger()->setLogLevel(ELL_NONE);
    loop.inspector.benchmarking = true;
    std::srand(kSeed);
    std::printf("benchmark: %d frames per leg, driver %ls\n", frames, loop.driver->getName());
    std::fflush(stdout);

    struct Mode
    {
        const char* name;
        bool polygon;
        bool diagonal;
    };
    const Mode modes[] = {{"polygon", true, false},
                          {"voxel straight", false, false},
                          {"voxel diagonal", false, true}};

    // The floors of the upload stages, a round after each leg they stand
    // under, in the window that leg left: whatever the machine does during
    // the tour falls on the stage and its floor alike.
    UploadFloor voxelFloor(kTextureSide, kTextureSide, true);
    UploadFloor fineFloors[2] = {
        {int(kFineLegs[0].size.Width), int(kFineLegs[0].size.Height), false},
        {int(kFineLegs[1].size.Width), int(kFineLegs[1].size.Height), false}};

    std::vector<BenchmarkLeg> legs, fineLegs;
    for (int map = 1; map <= 4; ++map)
    {
        if (map > 1)
            postKeyRelease(loop, KEY_KEY_M);
        const std::string mapName = "hm" + std::to_string(map);
        bool open = true;
        for (const Mode& mode : modes)
        {
            enterMode(loop, mode.polygon, false, mode.diagonal);
            legs.push_back(BenchmarkLeg{mapName + " " + mode.name, {}});
            open = open && runSettledLeg(loop, frames, legs.back());
            if (open && !mode.polygon)
                voxelFloor.measureRound(loop.driver, frames);
        }
        // The fine renderer at each picture size whatever the window's.
        enterMode(loop, false, true, false);
        CameraOrbit& orbit = loop.receiver.mouse.orbit;
        for (const FineLeg& fine : kFineLegs)
        {
            loop.finePictureSize = fine.size;
            orbit.reset();
            orbit.turn(fine.yawDegrees, fine.pitchByDegrees);
            fineLegs.push_back(BenchmarkLeg{"fine " + mapName + " " + fine.name, {}});
            open = open && runSettledLeg(loop, frames, fineLegs.back());
            // The turned leg is of the first size: its floor is measured once.
            const int f = int(&fine - kFineLegs);
            if (open && f < 2)
                fineFloors[f].measureRound(loop.driver, frames);
        }
        orbit.reset();
        loop.finePictureSize = core::dimension2du(0, 0);
        enterMode(loop, true, false, false);
        if (!open)
        {
            std::fprintf(stderr, "tessara: the window was closed during the benchmark\n");
            return 1;
        }
    }
    ReplayFigures replay;
    if (!runPolygonReplay(loop, frames, replay))
    {
        std::fprintf(stderr, "tessara: the window was closed during the benchmark\n");
        return 1;
    }
    loop.inspector.benchmarking = false;
    voxelFloor.release(loop.driver);
    for (UploadFloor& floor : fineFloors)
        floor.release(loop.driver);

    printBenchmarkTable(stdout, legs);
    std::printf("\n");
    printBenchmarkTable(stdout, fineLegs, true);
    printUploadFloor(stdout, legs, kTextureSide, voxelFloor.floorMs());
    printEngineUploadPath(stdout, kTextureSide, voxelFloor.enginePathMs(), voxelFloor.floorMs(),
                          voxelFloor.rounds(), frames);
    printUploadRatiosByRound(stdout, legs, "voxel", voxelFloor.roundFloorsMs());
    for (int f = 0; f < 2; ++f)
    {
        const std::string size = " " + std::to_string(kFineLegs[f].size.Width) + "x" +
                                 std::to_string(kFineLegs[f].size.Height);
        printFineUploadFloor(stdout, fineLegs, int(kFineLegs[f].size.Width),
                             int(kFineLegs[f].size.Height), fineFloors[f].floorMs());
        printUploadRatiosByRound(stdout, fineLegs, size, fineFloors[f].roundFloorsMs());
    }
    printPolygonReplay(stdout, replay);
    printPolygonReplayRounds(stdout, replay);
    if (!csvPath.empty())
    {
        std::string error;
        if (!writeBenchmarkCsv(csvPath, legs, error))
        {
            std::fprintf(stderr, "tessara: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

void postKeyRelease(DemoLoop& loop, EKEY_CODE key)
{
    SEvent event;
    event.EventType = EET_KEY_INPUT_EVENT;
    event.KeyInput.Char = 0;
    event.KeyInput.Key = key;
    event.KeyInput.PressedDown = false;
    event.KeyInput.Shift = false;
    event.KeyInput.Control = false;
    loop.device->postEventFromUser(event);
}

bool runFrames(DemoLoop& loop, int frames)
{
    for (int i = 0; i < frames; ++i)
        if (!loop.device->run() || !runFrame(loop))
            return false;
    return true;
}
