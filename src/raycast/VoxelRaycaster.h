#pragma once
// The software renderer of voxel mode. The visible window of the terrain is
// stamped into a fixed grid every frame; a table of precomputed rays, one
// per 2 by 2 pixel block of a 256 by 256 texture, is marched through it and
// the first solid cell of each ray is shaded into the texture.
//
// Grid space: cell (x, y, z) covers x .. x + 1, y .. y + 1, z .. z + 1; y is
// up and z points away from the eye. A position names the cell its
// coordinates truncate to (toward zero), so the slab -1 < z < 1 is cell
// layer 0, and likewise for x and y.

#include <irrlicht.h>

#include "voxel/DemoDimensions.h"
#include "voxel/VoxelObject.h"

// Empty layers a grid keeps above a terrain of another height than the
// usual one. A walk ends where it leaves the grid's top, so the tops of
// columns in the top layer could only be seen from the front; a few layers
// above them let the rays come down onto them.
const irr::s32 kGridHeadroom = 16;

// The grid's height for a terrain of terrainHeight layers: the usual grid
// for the usual height and for any terrain that fits below it with room
// above, else the terrain's height and the headroom.
irr::s32 gridHeightFor(irr::s32 terrainHeight);

struct VoxelRay
{
    irr::core::vector3df origin;     // the eye, in cells
    irr::core::vector3df direction;  // unit length
    irr::s32 entryStep = 0;    // unit steps before the ray is inside the front slab; 0 = never traced
    irr::s32 exitStep = 0;     // unit steps before the ray's next step leaves the grid's space
    irr::s32 column = 0;       // 0 .. raysWide - 1
    irr::s32 row = 0;          // 0 .. raysHigh - 1, row 0 lowest
    irr::s32 pixelIndex = 0;   // top-left pixel of the ray's 2 by 2 block (y * 256 + x)
    irr::video::SColor color = irr::video::SColor(0);  // this frame's shade, 0 for a miss
    irr::s32 hitStep = 0;      // step of this frame's hit, 0 for a miss
    irr::s32 faceFlags = 0;    // CubeFace bits of the open faces of the hit cell
};

class VoxelRaycaster
{
public:
    // A cleared grid with a one-colour (white) palette, and the straight view.
    VoxelRaycaster();
    ~VoxelRaycaster();
    VoxelRaycaster(const VoxelRaycaster&) = delete;             // owns the grid and the rays
    VoxelRaycaster& operator=(const VoxelRaycaster&) = delete;

    // Places the eye for the straight or the diagonal view and rebuilds
    // every ray's direction and its stretch of steps through the grid.
    void setupRays(bool diagonalView);

    // Gives the grid height layers (its width and depth stay), a one-colour
    // palette and no solid cell, and builds the current view's rays for it
    // with the eye as high over the grid's top as over the usual grid's.
    // The usual height is the specified grid; a grid already that high is
    // left as it is, palette and all.
    void fitGridHeight(irr::s32 height);

    // Fits the grid to show a terrain of terrainHeight layers whole
    // (gridHeightFor) and spreads the shading by height over its layers.
    void fitTerrainHeight(irr::s32 terrainHeight);

    // Traces every usable ray through the grid and writes the picture into
    // pixels (kTextureSide * kTextureSide ARGB values, all overwritten);
    // rayCount and traceCount count this frame's work.
    void traceToTexture(irr::u32* pixels);

    // Traces every usable ray as traceToTexture does (the same hits, shades
    // and counts) but writes no picture: stepsOfRay[i] gets the steps ray i
    // took, -1 for a ray that is never traced (raysWide * raysHigh values).
    void traceSteps(irr::s32* stepsOfRay);

    // Marches one ray from its entry step, or from just before the hit of
    // the ray below it, to the first solid cell, and shades that cell.
    void traceRay(VoxelRay& ray);

    // CubeFace bits (top, front, left, right) of the faces of solid grid
    // cell (x, y, z) whose neighbour is empty or outside the grid.
    irr::s32 computeFaceFlags(irr::s32 x, irr::s32 y, irr::s32 z) const;

    VoxelObject* grid;       // kGridSizeX by (kGridSizeY or fitGridHeight's) by kGridSizeZ cells; shares the terrain's palette
    VoxelRay* rays;          // raysWide * raysHigh rays, row after row
    irr::s32 raysWide;       // rays per row
    irr::s32 raysHigh;       // rows of rays
    irr::s32 eyeX, eyeY, eyeZ;  // eye position in cells
    irr::s32 rayCount;       // rays traced in the latest frame
    irr::s32 traceCount;     // steps taken in the latest frame
    bool diagonalView;       // the view set up last
    // The layers the shading by height spreads over: a hit this high is as
    // bright as one at 64 in the usual grid. The terrain's height.
    irr::s32 shadingHeight = kGridSizeY;
    // Shade hits by the light rule (raycast/LitHit.h): the stored colours,
    // the sun and the corner occlusion of the face each ray enters.
    bool lit = false;

private:
    // Fills the entry and exit steps of the rays of one row from their
    // origins and directions.
    void scanRow(irr::s32 row);

    // Traces every ray in table order on a grid read through Grid (fixed or
    // any size) and hands each one to rayDone(ray, steps, row, column),
    // steps -1 for a ray that is never traced.
    template <typename Grid, typename RayDone>
    void traceAll(const Grid& cells, RayDone rayDone);
};
