#include "inspect/ProfilerOverlay.h"

#include <algorithm>
#include <cstdio>

using namespace irr;

namespace {

// The panel: in the lower left corner of the window, below the HUD's
// lines and clear of them.
const s32 kPanelWidth = 372;
const s32 kPanelHeight = 202;
const s32 kMargin = 6;
const s32 kLineHeight = 12;

// The graph: one column per frame, 0 to kGraphTopMs from bottom to top,
// below the last stage's line.
const s32 kGraphHeight = 58;
const f32 kGraphTopMs = 50.0f;

const video::SColor kBacking(160, 0, 0, 0);
const video::SColor kText(255, 255, 255, 255);
const video::SColor kBar(255, 120, 220, 120);
const video::SColor kSlowBar(255, 255, 160, 60);
const video::SColor kLine60(255, 230, 230, 80);   // 16.7 ms
const video::SColor kLine30(255, 240, 80, 80);    // 33.3 ms

void drawText(gui::IGUIFont* font, const char* text, s32 x, s32 y)
{
    core::stringw wide(text);
    font->draw(wide, core::recti(x, y, x + 200, y + kLineHeight), kText, false, false, nullptr);
}

// A figure kept to a width the lines have room for.
double bounded(double ms)
{
    return ms < 0.0 ? 0.0 : ms > 99999.0 ? 99999.0 : ms;
}

s32 graphY(s32 bottom, f32 ms)
{
    const f32 clamped = std::min(ms, kGraphTopMs);
    return bottom - s32(clamped / kGraphTopMs * f32(kGraphHeight - 1) + 0.5f);
}

} // namespace

core::recti ProfilerOverlay::area(const core::dimension2du& screen)
{
    const s32 bottom = s32(screen.Height);
    return core::recti(0, bottom - kPanelHeight, kPanelWidth, bottom);
}

void ProfilerOverlay::addFrame(const FrameSample& sample, double timeMs)
{
    for (int s = 0; s < kStageCount; ++s)
        stageAverages[s].add(timeMs, sample.stageMs[s]);
    latest = sample;
    graphMs[graphNext] = float(sample.stageMs[int(Stage::Frame)]);
    graphNext = (graphNext + 1) % kGraphFrames;
    graphCount = std::min(graphCount + 1, kGraphFrames);
}

void ProfilerOverlay::clear()
{
    for (RollingAverage& average : stageAverages)
        average.clear();
    latest = FrameSample();
    graphNext = 0;
    graphCount = 0;
    panel.forget();
}

// sprintf, not snprintf: the engine's headers rename snprintf on Windows.
// The fixed texts and the bounded figures keep every line within kTextWidth.
void ProfilerOverlay::writeText(char (&text)[kTextLines][kTextWidth]) const
{
    int n = 0;
    std::sprintf(text[n++], "stage       ms (1 s)");
    for (int s = 0; s < kStageCount; ++s)
        std::sprintf(text[n++], "%-10s %7.3f", kStageNames[s], bounded(stageAverages[s].average()));
    std::sprintf(text[n++], "terrain, this frame");
    std::sprintf(text[n++], "meshed  %u", latest.chunksMeshed);
    std::sprintf(text[n++], "held    %u", latest.chunksHeld);
    std::sprintf(text[n++], "quads   %u", latest.quadsDrawn);
    std::sprintf(text[n++], "mesh KB %.1f", latest.meshBytes / 1024.0);
}

// The backing and every line of text, the graph's labels included, for the
// panel shown at place; (dx, dy) is added to each position (the panel's
// texture has its own origin).
void ProfilerOverlay::drawPanel(video::IVideoDriver* driver, gui::IGUIFont* font,
                                const char (&text)[kTextLines][kTextWidth],
                                const core::recti& place, s32 dx, s32 dy, bool withBacking) const
{
    if (withBacking)
        driver->draw2DRectangle(kBacking, place);
    if (!font)
        return;
    const s32 left = place.UpperLeftCorner.X + kMargin + dx;
    const s32 textTop = place.UpperLeftCorner.Y + kMargin + dy;
    // The stages down the left, above the graph; their heading tops the
    // right column, over the terrain's counts.
    for (int s = 0; s < kStageCount; ++s)
        drawText(font, text[1 + s], left, textTop + s * kLineHeight);
    const s32 countsX = place.UpperLeftCorner.X + 190 + dx;
    drawText(font, text[0], countsX, textTop);
    for (int i = 0; i < 5; ++i)
        drawText(font, text[kStageCount + 1 + i], countsX, textTop + (i + 1) * kLineHeight);
    const s32 labelsX = left + kGraphFrames + 4;
    const s32 bottom = place.LowerRightCorner.Y - kMargin;
    drawText(font, "16.7", labelsX, graphY(bottom, 16.7f) + dy - kLineHeight / 2);
    drawText(font, "33.3", labelsX, graphY(bottom, 33.3f) + dy - kLineHeight / 2);
}

u32 ProfilerOverlay::draw(video::IVideoDriver* driver, gui::IGUIFont* font, double timeMs)
{
    char text[kTextLines][kTextWidth] = {};
    writeText(text);
    // The figures and the graph are redrawn into the panel's texture at
    // most every kRefreshMs; between redraws the texture shows the last
    // ones, and a frame costs one image draw.
    const core::recti place = area(driver->getScreenSize());
    const bool due = !panel.holdsPicture(driver, place) || timeMs - panelDrawnAt >= kRefreshMs ||
                     timeMs < panelDrawnAt;
    u32 lines = 0;
    const s32 toPanelX = -place.UpperLeftCorner.X, toPanelY = -place.UpperLeftCorner.Y;
    if (due && panel.beginDrawing(driver, place, kBacking))
    {
        drawPanel(driver, font, text, place, toPanelX, toPanelY, false);
        lines = drawGraph(driver, place, toPanelX, toPanelY);
        panel.endDrawing(driver);
        panelDrawnAt = timeMs;
    }
    if (panel.holdsPicture(driver, place))
    {
        panel.show(driver);
        return lines;
    }
    drawPanel(driver, font, text, place, 0, 0, true);
    return drawGraph(driver, place, 0, 0);
}

// Newest frame at the right; 16.7 and 33.3 ms marked across. All the lines
// go to the driver in one list, drawn with a material without a texture
// (the 2D list takes the current material's). (dx, dy) is added to each
// position, as in drawPanel.
u32 ProfilerOverlay::drawGraph(video::IVideoDriver* driver, const core::recti& place, s32 dx,
                               s32 dy)
{
    const s32 left = place.UpperLeftCorner.X + kMargin + dx;
    const s32 bottom = place.LowerRightCorner.Y - kMargin;
    const s32 right = left + kGraphFrames;
    graphVertices.clear();
    auto addLine = [this, dy](s32 x0, s32 y0, s32 x1, s32 y1, video::SColor colour) {
        graphVertices.push_back(video::S3DVertex(f32(x0), f32(y0 + dy), 0, 0, 0, 1, colour, 0, 0));
        graphVertices.push_back(video::S3DVertex(f32(x1), f32(y1 + dy), 0, 0, 0, 1, colour, 0, 0));
    };
    for (int i = 0; i < graphCount; ++i)
    {
        const int slot = (graphNext - graphCount + i + kGraphFrames) % kGraphFrames;
        const f32 ms = graphMs[slot];
        const s32 x = left + (kGraphFrames - graphCount) + i;
        addLine(x, bottom, x, graphY(bottom, ms), ms > 16.7f ? kSlowBar : kBar);
    }
    addLine(left, graphY(bottom, 16.7f), right, graphY(bottom, 16.7f), kLine60);
    addLine(left, graphY(bottom, 33.3f), right, graphY(bottom, 33.3f), kLine30);
    graphIndices.resize(graphVertices.size());
    for (size_t i = 0; i < graphIndices.size(); ++i)
        graphIndices[i] = u16(i);
    video::SMaterial plain;
    plain.Lighting = false;
    driver->setMaterial(plain);
    driver->draw2DVertexPrimitiveList(graphVertices.data(), u32(graphVertices.size()),
                                      graphIndices.data(), u32(graphVertices.size() / 2),
                                      video::EVT_STANDARD, scene::EPT_LINES, video::EIT_16BIT);
    return u32(graphVertices.size() / 2);
}
