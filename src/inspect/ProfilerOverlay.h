#pragma once
// F1: the frame profile in the window's lower left, over a dimmed backing:
// each stage's time averaged over the last second, the terrain's mesh
// counts, and a graph of the last 240 frames' whole-frame times.

#include <vector>

#include <irrlicht.h>

#include "inspect/FrameProfile.h"
#include "inspect/FrameStats.h"
#include "inspect/PanelTexture.h"

class ProfilerOverlay
{
public:
    static constexpr int kGraphFrames = 240;

    // Takes in the profile's latest frame, which ended at timeMs.
    void addFrame(const FrameSample& sample, double timeMs);

    // Forgets every frame (the overlay was off for a while).
    void clear();

    // The figures and the graph are redrawn at most this often.
    static constexpr double kRefreshMs = 500.0;

    // Draws the overlay at timeMs; without a font only the backing and the
    // graph. Returns the lines it drew as primitives.
    irr::u32 draw(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font, double timeMs);

    // Where the overlay draws in a window of the screen's size.
    static irr::core::recti area(const irr::core::dimension2du& screen);

private:
    static constexpr int kTextLines = kStageCount + 6;  // heading, stages, heading, 4 counts
    static constexpr int kTextWidth = 40;

    void writeText(char (&text)[kTextLines][kTextWidth]) const;
    void drawPanel(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font,
                   const char (&text)[kTextLines][kTextWidth], const irr::core::recti& place,
                   irr::s32 dx, irr::s32 dy, bool withBacking) const;
    irr::u32 drawGraph(irr::video::IVideoDriver* driver, const irr::core::recti& place, irr::s32 dx,
                       irr::s32 dy);

    PanelTexture panel{"inspect-profiler-panel"};
    double panelDrawnAt = 0.0;
    RollingAverage stageAverages[kStageCount];
    FrameSample latest;
    float graphMs[kGraphFrames] = {};
    int graphNext = 0;    // slot of the next frame
    int graphCount = 0;   // frames in the graph
    std::vector<irr::video::S3DVertex> graphVertices;  // kept between frames
    std::vector<irr::u16> graphIndices;
};
