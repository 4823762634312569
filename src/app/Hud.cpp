/*
 * Formats the status block and draws the HUD's texts in opaque white through the engine's font.
 * Each text to be drawn arrives as narrow characters and is widened first, because the font takes
 * wide strings. The corner labels are also measured, so that they can end at the right margin.
 */
#include "app/Hud.h"

#include <cstdio>

using namespace irr;

namespace {

// Pixels between the labels and the window's top and right edges.
const s32 kCornerMargin = 8;

core::stringw widened(const char* text)
{
    core::stringw wide;
    // Going through unsigned char keeps bytes above 127 from turning negative where char is
    // signed. A UTF-8 character of two bytes becomes two wide characters.
    for (const char* c = text; *c; ++c)
        wide.append(wchar_t(static_cast<unsigned char>(*c)));
    return wide;
}

// Draws text in opaque white with its top right corner at (right, top).
void drawRightAligned(gui::IGUIFont* font, const char* text, s32 right, s32 top)
{
    const core::stringw wide = widened(text);
    const core::dimension2du size = font->getDimension(wide.c_str());
    font->draw(wide, core::recti(right - s32(size.Width), top, right, top + s32(size.Height)),
               video::SColor(255, 255, 255, 255), false, false, nullptr);
}

} // namespace

const char* const kHelpText =
    "Arrows:move\n'M':change map\n'R':change render mode (polygon/voxels) \n"
    "'P':change perspective (voxel mode)\n'W':wireframe (polygon mode)";

void formatStatusText(char* buffer, size_t bufferSize, s32 fps, s32 polygons, s32 rays, s32 traces)
{
    // Text longer than the buffer is cut, with the terminating zero still inside bufferSize.
    std::snprintf(buffer, bufferSize, "FPS:%d\nPolygons:%d\nRays:%d\nTraces:%d",
                  fps, polygons, rays, traces);
}

void drawHudText(gui::IGUIFont* font, const char* text, const core::recti& where)
{
    font->draw(widened(text), where, video::SColor(255, 255, 255, 255), false, false, nullptr);
}

void drawCornerLabels(gui::IGUIFont* font, const core::dimension2du& screen, bool paused,
                      const char* rateLabel)
{
    if (!paused && !rateLabel)
        return;
    // On a screen 800 wide the labels end at 792, so one 50 wide starts at 742.
    const s32 right = s32(screen.Width) - kCornerMargin;
    const s32 lineHeight = s32(font->getDimension(L"M").Height);
    if (paused)
        drawRightAligned(font, "paused", right, kCornerMargin);
    if (rateLabel)
        drawRightAligned(font, rateLabel, right, kCornerMargin + lineHeight);
}
