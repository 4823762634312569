#pragma once
// F3 in voxel mode: every ray's 2 by 2 block of the texture coloured by the
// steps that ray marched this frame, on a heat scale; rays that are never
// traced dark grey. The rays are traced as the ray caster traces them (in
// table order, each starting from the hit of the ray below), so the steps
// and the HUD's counts are the ones the normal picture costs.

#include <irrlicht.h>

#include "raycast/VoxelRaycaster.h"

// Steps at the top of the heat scale; more show in the same colour.
const irr::s32 kHeatTopSteps = 255;
const irr::video::SColor kUntracedRay(0xFF303030);

// The heat colour of a ray that took steps steps: dark blue at 0 through
// cyan, green and yellow to red at kHeatTopSteps, on a log scale (most rays
// take a handful of steps, the first rows hundreds).
irr::video::SColor heatColour(irr::s32 steps);

// Traces every ray and writes its heat colour into its 2 by 2 block of
// pixels (kTextureSide * kTextureSide ARGB values, all overwritten).
void traceRayCost(VoxelRaycaster& raycaster, irr::u32* pixels);

// One trace of the fine renderer as the ray-cost view reads it: ray (x, y)
// took steps[y * raysWide + x] steps (row 0 at the top) and covers a
// square of pixelsPerRay by pixelsPerRay pixels.
struct RaySteps
{
    const irr::s32* steps = nullptr;
    irr::u32 raysWide = 0, raysHigh = 0;
    irr::u32 pixelsPerRay = 1;
};

// Writes every ray's heat colour into its square of a picture of
// pixelsWide by pixelsHigh pixels (ARGB, pitchInPixels apart); the squares
// of the last column and row are cut at the picture's edge. Every pixel
// of the picture is written: one no ray covers shows as untraced.
void paintRayCost(const RaySteps& rays, irr::u32* pixels, irr::u32 pitchInPixels,
                  irr::u32 pixelsWide, irr::u32 pixelsHigh);

// The scale with its steps, in the lower right corner.
void drawRayCostLegend(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font);
