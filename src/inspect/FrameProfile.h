#pragma once
// The frame profile: how long each stage of a frame takes on the CPU (a
// steady clock), and how much the terrain meshes and holds. The frame loop
// marks the end of each stage; while the profile is off a mark is one test
// of a flag.

#include <chrono>

#include <irrlicht.h>

#include "voxel/VoxelMapObject.h"

enum class Stage
{
    Input,      // clock, scrolling, camera
    Particles,  // emitter updates
    Stamp,      // grid clear and terrain stamp
    Mesh,       // chunk meshing inside the scene's render
    Scene,      // begin of scene and the scene's draw, less the meshing
    Trace,      // the ray caster's trace (into the texture, for the fixed-view one)
    Shade,      // the fine renderer's colouring of its traced rays into the texture
    Upload,     // texture unlock (upload) and its drawing over the window
    Gui,        // GUI and HUD
    Present,    // the driver's end of scene: the GL's drawing finished and the picture shown
    Frame,      // the whole frame, the driver's end of scene included
    Count
};
const int kStageCount = int(Stage::Count);

// Short names, as the overlay and the benchmark table print them.
extern const char* const kStageNames[kStageCount];

// One frame's figures.
struct FrameSample
{
    double stageMs[kStageCount] = {};
    irr::u32 chunksMeshed = 0;   // builds this frame
    irr::u32 chunksHeld = 0;     // leaves holding a mesh after the frame
    irr::u32 quadsDrawn = 0;     // terrain quads drawn this frame
    irr::u32 meshBytes = 0;      // vertex and index bytes the leaves hold
};

// Terrain leaves holding a mesh, their quads and their bytes.
void countChunkMeshes(const VoxelMapObjectNode* node, FrameSample& sample);

class FrameProfile
{
public:
    using Clock = std::chrono::steady_clock;

    // The frame begins now.
    void beginFrame()
    {
        if (!on)
            return;
        current = FrameSample();
        frameStart = lapStart = Clock::now();
    }

    // The stage that began at the previous mark ends now.
    void mark(Stage stage)
    {
        if (!on)
            return;
        const Clock::time_point now = Clock::now();
        current.stageMs[int(stage)] += milliseconds(now - lapStart);
        lapStart = now;
    }

    // The whole frame ends now; the meshing time is taken out of the scene's.
    void endFrame(const VoxelMapObject& terrain, bool polygonMode);

    // Around each chunk build: its time goes to the mesh stage.
    void chunkMeshingBegins();
    void chunkMeshed();

    // The time since the last mark goes to no stage (a view's drawing).
    void skip()
    {
        if (on)
            lapStart = Clock::now();
    }

    static double milliseconds(Clock::duration d)
    {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    bool on = false;
    FrameSample current;     // the frame being measured
    FrameSample last;        // the latest finished frame
    irr::u32 framesEnded = 0;

private:
    Clock::time_point frameStart;
    Clock::time_point lapStart;
    Clock::time_point meshStart;
};
