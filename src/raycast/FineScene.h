#pragma once
// One frame's scene as the whole-scene renderer traces it, in world space
// (the terrain's cell space, see FineCamera.h). It points into volumes and
// levels that its builder owns; nothing here is owned.
//
// What the picture shows, nearest first, as the polygon drawing shows it:
// the terrain window, the models, the particles and the walls behind the
// window; the text, drawn over all of them, wins wherever it is hit.

#include <irrlicht.h>

#include "raycast/GridView.h"
#include "raycast/GridWalk.h"
#include "raycast/OccupancyLevel.h"
#include "voxel/LightRule.h"

// The colours of a volume's cells: value v is palette[v - 1], a value the
// palette does not name is opaque white.
struct FinePalette
{
    const irr::video::SColor* colours = nullptr;
    irr::s32 size = 0;
};

// The terrain, or a copy of the part of it around the window, walked
// through the cells of the window.
struct FineTerrain
{
    GridView grid{nullptr, 0, 0, 0};
    const OccupancyLevel* level = nullptr;  // built for grid
    // Where grid's cell (0, 0, 0) lies in world space (in the terrain).
    irr::s32 gridOrigin[3] = {0, 0, 0};
    CellBox window{{0, 0, 0}, {0, 0, 0}};   // the cells shown, in grid's cells
    FinePalette palette;
    // The height over which faces brighten from a quarter of their colour
    // at the floor to the full colour half-way up.
    irr::s32 shadingHeight = 64;
};

// A volume traced in a box of its own: a model at its turn, or the text.
struct FineVolume
{
    GridView grid{nullptr, 0, 0, 0};
    const OccupancyLevel* level = nullptr;  // built for grid
    FinePalette palette;
    // From world space into the volume's cell space: a turn and a move,
    // nothing that stretches, so distances stay the same.
    irr::core::matrix4 worldToCells;
    // Only what lies inside this world box is shown.
    irr::core::aabbox3df shownBox;
};

// A particle: a square facing the viewer (the -z side), size by size around
// centre's x and y at centre.Z - size / 2, in one colour.
struct FineParticle
{
    irr::core::vector3df centre;
    irr::f32 size;
    irr::u32 colour;
};

// Black walls at the left, right and back of the window that hide what
// lies beyond them, seen from inside the window only.
struct FineWalls
{
    bool present = false;
    irr::f32 leftX = 0, rightX = 0, backZ = 0;  // the three planes
    irr::f32 frontZ = 0;                         // where the side walls begin
    irr::f32 bottomY = 0, topY = 0;              // how high they stand
};

const irr::s32 kFineModelSlots = 8;

struct FineScene
{
    FineTerrain terrain;
    FineVolume models[kFineModelSlots];
    irr::s32 modelCount = 0;    // models[0 .. modelCount - 1] are shown
    bool textShown = false;
    FineVolume text;
    const FineParticle* particles = nullptr;
    irr::s32 particleCount = 0;
    FineWalls walls;
    irr::u32 background = 0xFF000000;  // where a ray hits nothing
    // Flat: the faces coloured by direction and the terrain by height; lit
    // and shadows: see FineLighting.h (the palettes then hold the stored
    // colours). The text stays flat, as its mesh does.
    LightMode light = LightMode::Flat;
};
