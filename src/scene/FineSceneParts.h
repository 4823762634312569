#pragma once
// What the scene node keeps for the whole-scene renderer between frames:
// the coarse levels of the terrain and the models, the text laid out as
// one volume, the particles' list, and the scene they make up. Each piece
// is built again only when what it was built from changed.

#include <vector>

#include <irrlicht.h>

#include "raycast/FineScene.h"
#include "raycast/OccupancyLevel.h"

// The text as it is written: every glyph's cells stamped where the text
// puts them, in one volume two cells deep.
struct FineTextVolume
{
    std::vector<irr::u8> cells;
    irr::s32 sizeX = 0, sizeY = 0, sizeZ = 0;
    // The text's own coordinates of cell (0, 0, 0)'s centre: the first
    // line's glyphs start at x 0, y 0, and later lines lie below.
    irr::s32 firstX = 0, firstY = 0;

    GridView view() const { return GridView{cells.data(), sizeX, sizeY, sizeZ}; }
};

struct FineSceneParts
{
    FineScene scene;

    // The whole terrain's level, refreshed where particles carve.
    OccupancyLevel terrainLevel;
    irr::u32 terrainLoadsSeen = 0;  // the node's terrain loads when it was built
    bool terrainLevelBuilt = false;

    // The terrain's cells around the window, from a corner on whole
    // blocks, in a block of memory small enough for the caches (the whole
    // terrain is spread over many pages), and its blocks of terrainLevel:
    // copied again when the window moves, patched where particles carve.
    std::vector<irr::u8> windowCells;
    irr::s32 windowOrigin[3] = {0, 0, 0};  // terrain cell of the copy's cell (0, 0, 0)
    irr::s32 windowSize[3] = {0, 0, 0};
    OccupancyLevel windowLevel;
    bool windowCopied = false;

    // Where the models stand along the row, for the footprints they had:
    // worked out again only when a footprint changes.
    std::vector<irr::s64> rowX;
    irr::s32 rowFootprintsSeen[kFineModelSlots][2] = {};
    bool rowKnown = false;

    OccupancyLevel modelLevels[kFineModelSlots];
    const irr::u8* modelCellsSeen[kFineModelSlots] = {};  // the cells each level was built from
    irr::s32 modelSizesSeen[kFineModelSlots][3] = {};

    FineTextVolume text;
    OccupancyLevel textLevel;
    const irr::u8* textCellsSeen = nullptr;
    irr::u32 textVerticesSeen = 0;
    bool textBuilt = false;

    std::vector<FineParticle> particles;  // keeps its room from frame to frame
};
