/*
 * Turns the step counts of traced rays into a false-colour picture and draws the scale that
 * explains it. heatColour places a count on a logarithmic scale and blends between the fixed
 * stops, and HeatTable keeps its results for the per-pixel loops. traceRayCost runs the ray caster
 * itself and fills one block per ray, while paintRayCost only reads counts that another renderer
 * has already gathered. The legend uses the same stops and the same logarithm as heatColour, so a
 * change to one must be made in the other.
 */
#include "inspect/RayCostView.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace irr;

namespace {

struct HeatStop
{
    // Position on the scale from 0 to 1, after the logarithm has been taken, not a step count.
    f32 at;
    video::SColor colour;
};
// Positions must rise strictly from 0 to 1: heatColour takes the first stop at or above its value
// and divides by the gap to the stop before.
const HeatStop kHeatStops[] = {{0.0f, video::SColor(255, 16, 16, 110)},
                               {0.25f, video::SColor(255, 0, 150, 255)},
                               {0.5f, video::SColor(255, 0, 210, 60)},
                               {0.75f, video::SColor(255, 255, 220, 0)},
                               {1.0f, video::SColor(255, 255, 30, 0)}};
const int kHeatStopCount = int(sizeof kHeatStops / sizeof kHeatStops[0]);

} // namespace

video::SColor heatColour(s32 steps)
{
    if (steps <= 0)
        return kHeatStops[0].colour;
    if (steps >= kHeatTopSteps)
        return kHeatStops[kHeatStopCount - 1].colour;
    // Adding 1 keeps the logarithm defined and puts 0 steps at 0. With the top at 255, 7 steps
    // give 3 / 8 = 0.375 and 15 steps give 4 / 8 = 0.5, exactly the green stop.
    const f32 t = f32(std::log2(1.0 + steps) / std::log2(1.0 + kHeatTopSteps));
    for (int i = 1; i < kHeatStopCount; ++i)
    {
        if (t <= kHeatStops[i].at)
        {
            // The share of the way from the lower stop to the upper one: 0.375 lies between 0.25
            // and 0.5, so d is 0.5. getInterpolated returns its own object's colour at d = 1 and
            // the argument's at 0, hence the upper stop is the object.
            const f32 d = (t - kHeatStops[i - 1].at) / (kHeatStops[i].at - kHeatStops[i - 1].at);
            return kHeatStops[i].colour.getInterpolated(kHeatStops[i - 1].colour, d);
        }
    }
    return kHeatStops[kHeatStopCount - 1].colour;
}

namespace {

// heatColour for 0 .. kHeatTopSteps steps, made once: the logarithm per
// ray would cost more than the march.
struct HeatTable
{
    HeatTable()
    {
        for (s32 steps = 0; steps <= kHeatTopSteps; ++steps)
            colours[steps] = heatColour(steps).color;
    }
    // Counts above the top share the last entry. A negative count would index before the array, so
    // callers sort out untraced rays first.
    u32 operator[](s32 steps) const { return colours[steps < kHeatTopSteps ? steps : kHeatTopSteps]; }
    u32 colours[kHeatTopSteps + 1];
};

} // namespace

void traceRayCost(VoxelRaycaster& raycaster, u32* pixels)
{
    static const HeatTable heat;
    // The frame's own trace, keeping each ray's steps; kept between frames.
    static std::vector<s32> stepsOfRay;
    const s32 count = raycaster.raysWide * raycaster.raysHigh;
    stepsOfRay.resize(size_t(count));
    raycaster.traceSteps(stepsOfRay.data());
    // The rays' 2 by 2 blocks tile the whole texture: every pixel is written.
    for (s32 i = 0; i < count; ++i)
    {
        const s32 steps = stepsOfRay[size_t(i)];
        const u32 colour = steps < 0 ? kUntracedRay.color : heat[steps];
        // pixelIndex is the block's upper left pixel; adding kTextureSide moves one row down.
        u32* block = pixels + raycaster.rays[i].pixelIndex;
        block[0] = block[1] = block[kTextureSide] = block[kTextureSide + 1] = colour;
    }
}

void paintRayCost(const RaySteps& rays, u32* pixels, u32 pitchInPixels, u32 pixelsWide,
                  u32 pixelsHigh)
{
    static const HeatTable heat;
    // Divides both coordinates below, so it must not be 0.
    const u32 side = rays.pixelsPerRay;
    for (u32 y = 0; y < pixelsHigh; ++y)
    {
        u32* row = pixels + size_t(y) * pitchInPixels;
        const u32 rayY = y / side;
        const s32* stepsOfRow = rays.steps + size_t(rayY) * rays.raysWide;
        for (u32 x = 0; x < pixelsWide; ++x)
        {
            const u32 rayX = x / side;
            // Tested before the count is read, because the picture may reach past the rays: with 2
            // rays of 2 pixels each, pixel x = 4 falls to ray 2, which does not exist, and is
            // painted as untraced.
            const bool traced = rayX < rays.raysWide && rayY < rays.raysHigh;
            const s32 steps = traced ? stepsOfRow[rayX] : -1;
            row[x] = steps < 0 ? kUntracedRay.color : heat[steps];
        }
    }
}

void drawRayCostLegend(video::IVideoDriver* driver, gui::IGUIFont* font)
{
    // In the lower right corner of the window: the heading, and the scale
    // with its ticks below it.
    const core::dimension2du screen = driver->getScreenSize();
    const s32 screenRight = s32(screen.Width), screenBottom = s32(screen.Height);
    const s32 left = screenRight - 240, right = screenRight - 20;
    const s32 top = screenBottom - 44, barTop = screenBottom - 28, barBottom = screenBottom - 16;
    driver->draw2DRectangle(video::SColor(160, 0, 0, 0),
                            core::recti(left - 10, top - 6, screenRight, screenBottom));
    const video::SColor white(255, 255, 255, 255);
    if (font)
        font->draw(L"steps per ray (grey: not traced)", core::recti(left, top, screenRight, top + 14),
                   white, false, false, nullptr);
    // The scale is linear between its stops in log-steps: one shaded
    // rectangle from each stop to the next.
    const f32 width = f32(right - left);
    for (int i = 1; i < kHeatStopCount; ++i)
    {
        // Both ends are rounded by the same expression, so each rectangle starts where the last
        // one ended. The 220 pixels of width put the stops at 0, 55, 110, 165 and 220.
        const s32 x0 = left + s32(kHeatStops[i - 1].at * width + 0.5f);
        const s32 x1 = left + s32(kHeatStops[i].at * width + 0.5f);
        const video::SColor from = kHeatStops[i - 1].colour, to = kHeatStops[i].colour;
        // The colours go upper left, upper right, lower left, lower right, so the shade changes
        // only from left to right.
        driver->draw2DRectangle(core::recti(x0, barTop, x1, barBottom), from, to, from, to);
    }
    if (font)
    {
        // One less than the powers of 4 from 1 to 256, so with the top at 255 the labels fall on
        // the five stops.
        const s32 ticks[] = {0, 3, 15, 63, 255};
        for (s32 steps : ticks)
        {
            const f32 t = f32(std::log2(1.0 + steps) / std::log2(1.0 + kHeatTopSteps));
            const s32 x = left + s32(t * width);
            const std::wstring label = std::to_wstring(steps);
            font->draw(label.c_str(), core::recti(x - 8, barBottom + 1, x + 24, screenBottom), white,
                       false, false, nullptr);
        }
    }
}
