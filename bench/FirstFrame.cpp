// Time from process start to the first frame on screen, and where it goes.
// Each round starts this program anew as its own process (exec, dynamic
// loading and all), which runs the demo's own start-up and frame code up to
// the end of the first frame, whose endScene presents it, and one frame
// more; it hands its moments back through a pipe. The table gives the
// median of each stage over the rounds and says whose work each stage is.
//
//   tessara_firstframe [ROUNDS] [FILE | --map FILE]      default 9
//
// With FILE (a .vox or .vxo file) each start is the viewer's on that file,
// its reading timed as a stage of its own; with --map FILE, the demo's
// start with that one map, as `tessara --map FILE` starts. The first frame
// is split by the profile's stages (those of the F1 overlay) into our own
// work and the driver's.
//
// Run from the program's folder (data/ and the target texture), with a
// display.

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/DemoLoop.h"
#include "app/ModelViewer.h"
#include "app/SceneFileChoice.h"

namespace {

using Clock = std::chrono::steady_clock;

// The moments one start reports, in this order.
enum Moment
{
    kMainEntered,
    kModelRead,
    kStartBegun,
    kDeviceCreated,
    kFontLoaded,
    kSceneBuilt,
    kCameraPlaced,
    kTextureLoaded,
    kStartReady,
    kFirstFrameShown,
    kSecondFrameShown,
    // The first frame's stages, as the profile times them.
    kFirstInput,
    kFirstParticles = kFirstInput + int(Stage::Particles),
    kFirstStamp = kFirstInput + int(Stage::Stamp),
    kFirstMesh = kFirstInput + int(Stage::Mesh),
    kFirstScene = kFirstInput + int(Stage::Scene),
    kFirstTrace = kFirstInput + int(Stage::Trace),
    kFirstShade = kFirstInput + int(Stage::Shade),
    kFirstUpload = kFirstInput + int(Stage::Upload),
    kFirstGui = kFirstInput + int(Stage::Gui),
    kFirstFrame = kFirstInput + int(Stage::Frame),
    // Page faults (getrusage's ru_minflt) of the start (from main to the
    // end of startDemo) and of the first frame: counts, not moments.
    kStartFaults,
    kFirstFrameFaults,
    kMoments
};

long minorFaults()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

long long nanoseconds(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The child: one start of the demo, its moments written to fd; with map,
// the demo's on that map alone, else with file the viewer's on it.
int runOneStart(int fd, Clock::time_point mainEntered, const char* file, const char* map)
{
    const long faultsAtMain = minorFaults();
    DemoLoop loop;
    ModelViewer viewer;
    if (map)
    {
        CommandLine options;
        options.mapFiles.push_back(map);
        SceneFileChoice choice;
        std::string why;
        if (!chooseSceneFiles(options, choice, why))
        {
            std::fprintf(stderr, "tessara_firstframe: %s\n", why.c_str());
            return 1;
        }
        loop.sceneFiles = choice.files;
    }
    else if (file)
    {
        std::string why;
        if (!readViewedModel(file, viewer.model, why))
        {
            std::fprintf(stderr, "tessara_firstframe: %s: %s\n", file, why.c_str());
            return 1;
        }
        viewer.files = viewerFilesFor({file});
        loop.viewer = &viewer;
    }
    const Clock::time_point modelRead = Clock::now();
    if (!startDemo(loop))
        return 1;
    long long moments[kMoments] = {};
    moments[kMainEntered] = nanoseconds(mainEntered);
    moments[kModelRead] = nanoseconds(modelRead);
    moments[kStartBegun] = nanoseconds(loop.startUp.begun);
    moments[kDeviceCreated] = nanoseconds(loop.startUp.deviceCreated);
    moments[kFontLoaded] = nanoseconds(loop.startUp.fontLoaded);
    moments[kSceneBuilt] = nanoseconds(loop.startUp.sceneBuilt);
    moments[kCameraPlaced] = nanoseconds(loop.startUp.cameraPlaced);
    moments[kTextureLoaded] = nanoseconds(loop.startUp.textureLoaded);
    moments[kStartReady] = nanoseconds(loop.startUp.ready);
    // The program's loop: run, then a frame, with the profile on as F1
    // turns it on.
    loop.inspector.benchmarking = true;
    const long faultsAtReady = minorFaults();
    const bool first = loop.device->run() && runFrame(loop);
    moments[kFirstFrameShown] = nanoseconds(Clock::now());
    moments[kStartFaults] = faultsAtReady - faultsAtMain;
    moments[kFirstFrameFaults] = minorFaults() - faultsAtReady;
    for (int stage = 0; stage < kStageCount; ++stage)
        moments[kFirstInput + stage] = std::llround(loop.inspector.profile.last.stageMs[stage] * 1e6);
    const bool second = first && loop.device->run() && runFrame(loop);
    moments[kSecondFrameShown] = nanoseconds(Clock::now());
    stopDemo(loop);
    if (!second)
        return 1;
    std::string line;
    for (long long m : moments)
        line += std::to_string(m) + " ";
    line += "\n";
    return write(fd, line.data(), line.size()) == ssize_t(line.size()) ? 0 : 1;
}

// Starts this program once more as a child and reads its moments, the
// first being the moment just before the fork.
bool timeOneStart(std::vector<long long>& moments, const char* file, const char* map)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const long long spawned = nanoseconds(Clock::now());
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        close(channel[0]);
        // The engine's log lines go where nobody waits for them.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDOUT_FILENO);
        const std::string fd = std::to_string(channel[1]);
        if (map)
            execl("/proc/self/exe", "tessara_firstframe", "--one-start", fd.c_str(), "--map", map, nullptr);
        else
            execl("/proc/self/exe", "tessara_firstframe", "--one-start", fd.c_str(), file, nullptr);
        _exit(127);
    }
    close(channel[1]);
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;

    moments.assign(1, spawned);
    const char* p = text.c_str();
    char* end = nullptr;
    for (int i = 0; i < kMoments; ++i, p = end)
    {
        moments.push_back(std::strtoll(p, &end, 10));
        if (end == p)
            return false;
    }
    return true;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct StartUpStage
{
    const char* what;
    const char* whose;
    int from, to;  // indexes into a round's moments: 0 the fork, 1 + Moment
};

// A stage of the first frame, as the profile timed it.
struct FrameStage
{
    const char* what;
    const char* whose;
    std::vector<int> stages;  // Moments summed
};

const FrameStage kFirstFrameStages[] = {
    {"  input, particles, grid stamp", "ours", {kFirstInput, kFirstParticles, kFirstStamp}},
    {"  chunk meshing", "ours", {kFirstMesh}},
    {"  scene's draw less meshing (tree walk, draw calls)", "ours, driver", {kFirstScene}},
    {"  trace, shade, upload, HUD", "ours, driver", {kFirstTrace, kFirstShade, kFirstUpload, kFirstGui}},
};

const StartUpStage kStages[] = {
    {"process start to main (exec, loader, static set-up)", "system", 0, 1 + kMainEntered},
    {"model file read (viewer only)", "ours", 1 + kMainEntered, 1 + kModelRead},
    {"device and window", "engine, driver, X", 1 + kStartBegun,
     1 + kDeviceCreated},
    {"HUD font", "engine", 1 + kDeviceCreated, 1 + kFontLoaded},
    {"scene node: models, heightmap, rays, particles, text", "ours", 1 + kFontLoaded,
     1 + kSceneBuilt},
    {"camera, hidden cursor, receiver, first camera placement", "engine, X, ours",
     1 + kSceneBuilt, 1 + kCameraPlaced},
    {"target texture (PNG load, upload)", "engine, driver", 1 + kCameraPlaced,
     1 + kTextureLoaded},
    {"palette merge", "ours", 1 + kTextureLoaded, 1 + kStartReady},
    {"first frame: meshing (ours), drawing and swap (driver)", "ours, driver", 1 + kStartReady,
     1 + kFirstFrameShown},
    {"process start to first frame shown", "all", 0, 1 + kFirstFrameShown},
    {"second frame, for comparison", "ours, driver", 1 + kFirstFrameShown, 1 + kSecondFrameShown},
};

const char kUsage[] = "usage: tessara_firstframe [ROUNDS] [FILE | --map FILE]\n"
                      "Starts the demo ROUNDS times (default 9) as a new process and prints the\n"
                      "median time of each start-up stage up to the first frame shown.\n"
                      "With FILE (.vox or .vxo) each start is the viewer's on that file;\n"
                      "with --map FILE the demo's on that one map.\n"
                      "Run from the program's folder, with a display.\n";

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point mainEntered = Clock::now();
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--one-start") == 0)
        return runOneStart(std::atoi(argv[2]), mainEntered, argc == 4 ? argv[3] : nullptr, nullptr);
    if (argc == 5 && std::strcmp(argv[1], "--one-start") == 0 && std::strcmp(argv[3], "--map") == 0)
        return runOneStart(std::atoi(argv[2]), mainEntered, nullptr, argv[4]);
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
    const bool mapGiven = argc == 4 && std::strcmp(argv[2], "--map") == 0;
    const char* file = argc == 3 ? argv[2] : nullptr;
    const char* map = mapGiven ? argv[3] : nullptr;
    if ((argc > 3 && !mapGiven) || rounds <= 0)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }

    std::vector<std::vector<long long>> starts;
    for (int r = 0; r < rounds; ++r)
    {
        std::vector<long long> moments;
        if (!timeOneStart(moments, file, map))
        {
            std::fprintf(stderr, "tessara_firstframe: a start failed (is there a display?)\n");
            return 1;
        }
        starts.push_back(moments);
    }

    std::printf("first frame: median of %d starts, ms\n", rounds);
    for (const StartUpStage& stage : kStages)
    {
        std::vector<double> ms;
        for (const std::vector<long long>& m : starts)
            ms.push_back(double(m[size_t(stage.to)] - m[size_t(stage.from)]) / 1e6);
        std::printf("  %-56s %-18s %8.2f\n", stage.what, stage.whose, medianOf(ms));
    }
    // The first frame's split; what the profile's stages leave out of the
    // whole frame is the driver's end of scene and swap.
    std::vector<double> rest;
    for (const std::vector<long long>& m : starts)
        rest.push_back(double(m[1 + kFirstFrame]) / 1e6);
    std::printf("first frame by the profile's stages, ms\n");
    for (const FrameStage& stage : kFirstFrameStages)
    {
        std::vector<double> ms;
        for (size_t r = 0; r < starts.size(); ++r)
        {
            double sum = 0;
            for (int index : stage.stages)
                sum += double(starts[r][size_t(1 + index)]) / 1e6;
            ms.push_back(sum);
            rest[r] -= sum;
        }
        std::printf("  %-56s %-18s %8.2f\n", stage.what, stage.whose, medianOf(ms));
    }
    std::printf("  %-56s %-18s %8.2f\n", "  end of scene and swap", "driver", medianOf(rest));
    std::vector<double> startFaults, frameFaults;
    for (const std::vector<long long>& m : starts)
    {
        startFaults.push_back(double(m[1 + kStartFaults]));
        frameFaults.push_back(double(m[1 + kFirstFrameFaults]));
    }
    std::printf("page faults (getrusage ru_minflt), median\n  %-56s %8.0f\n  %-56s %8.0f\n",
                "main to start-up done", medianOf(startFaults), "first frame", medianOf(frameFaults));
    return 0;
}
