#pragma once
// The whole-scene voxel renderer: one ray per pixel (or per 2 by 2 pixels)
// from a free camera through the terrain window, the models, the text, the
// particles and the walls of the window, spread over a pool of threads.
//
// A frame is two passes: trace finds each ray's nearest hit (which surface,
// which cell, which face, how far) and shade turns the hits into colours,
// so that each can be timed alone and shading can grow without touching
// the walk. Each ray is worked out on its own, so the picture and the
// counts are the same whatever the number of threads.

#include <vector>

#include <irrlicht.h>

#include "raycast/BeamStart.h"
#include "raycast/FineCamera.h"
#include "raycast/FineLighting.h"
#include "raycast/FineScene.h"
#include "raycast/GrownCells.h"
#include "threads/WorkerPool.h"

// What a ray hit.
enum FineSurface : irr::u8
{
    FINE_NOTHING = 0,
    FINE_TERRAIN,
    FINE_MODEL,     // FineHit::slot names the model
    FINE_TEXT,
    FINE_PARTICLE,  // FineHit::x is the particle's index in the scene
    FINE_WALL,
};

// The face a ray entered its hit cell through, by outward normal; inside
// when the ray started in the cell.
enum FineFace : irr::u8
{
    FINE_INSIDE = 0,
    FINE_FACE_POSITIVE_X,
    FINE_FACE_NEGATIVE_X,
    FINE_FACE_POSITIVE_Y,
    FINE_FACE_NEGATIVE_Y,
    FINE_FACE_POSITIVE_Z,
    FINE_FACE_NEGATIVE_Z,
};

struct FineHit
{
    irr::f32 distance = 0;  // from the camera, in lengths of the ray's direction (depth)
    irr::s32 x = 0, y = 0, z = 0;  // the cell hit, in its volume's cells
    irr::u8 surface = FINE_NOTHING;
    irr::u8 slot = 0;
    irr::u8 face = FINE_INSIDE;
    irr::u8 value = 0;  // the cell's value in its volume
};

class FineRenderer
{
public:
    FineRenderer();

    // Sizes the ray and hit tables for a picture of pixelsWide by pixelsHigh
    // pixels (each at least 1), one ray per pixel (pixelsPerRay 1) or per 2
    // by 2 pixels (2; other values count as 1). The only call that
    // allocates, apart from a frame with more particles to sort than any
    // before; a call with the same sizes does nothing.
    void resize(irr::u32 pixelsWide, irr::u32 pixelsHigh, irr::u32 pixelsPerRay);

    // Traces every ray from camera through scene, on every thread of pool.
    // The scene must stay as it is until shade has run.
    void trace(const FineScene& scene, const FineCamera& camera, WorkerPool& pool);

    // Writes the colours of the last trace into pixels (ARGB, rows
    // pitchInPixels apart): every pixel of the picture, a 2 by 2 block per
    // ray when pixelsPerRay is 2; before any trace, the background.
    void shade(irr::u32* pixels, irr::u32 pitchInPixels, WorkerPool& pool);

    // Each tile of rays first finds how far all its rays cross open air,
    // and its rays begin their terrain walks there: the same picture and
    // hits, in fewer steps. Off, every terrain walk starts at the near plane.
    bool tileStarts = true;

    irr::s32 rayCount = 0;   // rays traced by the last trace
    irr::s32 stepCount = 0;  // steps of the last trace, every volume's walk counted

    // The last trace's steps per ray, raysWide() by raysHigh(), row 0 at the top.
    const irr::s32* stepsOfRay() const { return steps.data(); }
    // The last trace's hits, laid out as stepsOfRay.
    const FineHit* hits() const { return hitTable.data(); }
    // Where the last trace began the terrain walk of the ray in column,
    // row: a distance from the camera, the near value when nothing was known.
    irr::f32 terrainStartOf(irr::u32 column, irr::u32 row) const;
    irr::u32 raysWide() const { return raysAcross; }
    irr::u32 raysHigh() const { return raysDown; }
    irr::u32 pixelsWide() const { return pictureWide; }
    irr::u32 pixelsHigh() const { return pictureHigh; }
    irr::u32 pixelsPerRay() const { return blockSide; }

private:
    struct alignas(64) BandSteps
    {
        irr::s64 steps = 0;
    };

    // The colours of one volume's cell values for each kind of face.
    struct FaceColours
    {
        irr::u32 top[256], frontBack[256], leftRight[256], underside[256];
        void fill(const FinePalette& palette);
        irr::u32 of(irr::u8 value, irr::u8 face) const;
    };

    void traceBand(irr::u32 band);
    void startTileRow(irr::u32 bigTileRow);
    // The middle ray's picture point of the rays of columns c0 .. c1 and
    // rows r0 .. r1, and how far they stray from it per unit of distance.
    void bundleOf(irr::u32 c0, irr::u32 c1, irr::u32 r0, irr::u32 r1, irr::f32& x, irr::f32& y,
                  irr::f32& spread) const;
    FineHit traceRay(irr::u32 column, irr::u32 row, irr::s32& raySteps) const;
    void shadeBand(irr::u32 band, irr::u32* pixels, irr::u32 pitch) const;
    irr::u32 colourOf(const FineHit& hit, irr::u32 column, irr::u32 row) const;
    irr::u32 litColourOf(const FineHit& hit, irr::u32 column, irr::u32 row) const;
    void sortParticles();
    void sortBoxes();
    // The rays the shape with these corners may cover on the picture:
    // first and last column, first and last row; false when none.
    bool raysCovered(const irr::core::vector3df* corners, irr::u32 cornerCount,
                     irr::u32* range) const;

    irr::u32 pictureWide = 0, pictureHigh = 0, blockSide = 1;
    irr::u32 raysAcross = 0, raysDown = 0;
    irr::u32 rowsPerBand = 1, bandCount = 0;

    std::vector<FineHit> hitTable;      // row after row, row 0 at the top
    std::vector<irr::s32> steps;        // the same layout
    std::vector<irr::f32> columnX;      // picture x (-1 .. 1) of each column's rays
    std::vector<irr::f32> rowY;         // picture y (-1 .. 1, up) of each row's rays
    std::vector<BandSteps> bandSteps;   // each band's steps, a cache line each

    // Per tile of kTileSide by kTileSide rays, the distance from the camera
    // at which its rays' terrain walks begin: how far the rays of each
    // larger tile cross open air by the grown blocks, then each tile on by
    // the grown cells.
    irr::u32 tilesAcross = 0, tilesDown = 0;
    irr::u32 bigTilesDown = 0;
    std::vector<irr::f32> tileStart;
    GrownBlocks terrainBlocks;  // the terrain window's grown blocks and cells, for the tiles
    GrownCells terrainGrownCells;

    // The particles by bins of kBinSide by kBinSide rays: bin b's particle
    // numbers are binItems[binStart[b] .. binStart[b + 1] - 1].
    irr::u32 binsAcross = 0, binsDown = 0;
    std::vector<irr::u32> binStart;
    std::vector<irr::u32> binItems;
    std::vector<irr::u32> particleBins;  // per particle: first and last bin column and row
    // Per bin, the boxes its rays may meet: bit m for model m, the next for the text.
    std::vector<irr::u16> binBoxes;

    // The frame being traced.
    const FineScene* scene = nullptr;
    FineCamera camera;
    FineRayFrame frame;
    irr::core::aabbox3df modelsBox;  // around every model's shown box
    WalkCells terrainCells;          // the terrain's window, for its walks
    WalkCells textCells, modelCells[kFineModelSlots];
    FaceColours terrainColours, textColours;
    FaceColours modelColours[kFineModelSlots];
    FineLighting lighting;
};
