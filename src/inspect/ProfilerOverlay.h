#pragma once
// F1: the frame profile in the window's lower left, over a dimmed backing:
// each stage's time averaged over the last second, the terrain's mesh
// counts, and a graph of the last 240 frames' whole-frame times.

#include <vector>

#include <irrlicht.h>

#include "inspect/FrameProfile.h"
#include "inspect/FrameStats.h"

class ProfilerOverlay
{
public:
    static constexpr int kGraphFrames = 240;

    // Takes in the profile's latest frame, which ended at timeMs.
    void addFrame(const FrameSample& sample, double timeMs);

    // Forgets every frame (the overlay was off for a while).
    void clear();

    // Draws the overlay; without a font only the backing and the graph.
    // Returns the lines it drew as primitives.
    irr::u32 draw(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font);

    // Where the overlay draws in an 800 by 600 window.
    static irr::core::recti area();

private:
    RollingAverage stageAverages[kStageCount];
    FrameSample latest;
    float graphMs[kGraphFrames] = {};
    int graphNext = 0;    // slot of the next frame
    int graphCount = 0;   // frames in the graph
    std::vector<irr::video::S3DVertex> graphVertices;  // kept between frames
    std::vector<irr::u16> graphIndices;
};
