#pragma once
// Where the models of the row stand along x. The row begins at x = 30 and
// each model stands the width of the one before it and 8 cells further on.
// Where that step would let the two footprints meet (a model much wider or
// deeper than the one before it), the step grows until the circles the
// two footprints sweep while turning stay 8 cells apart.

#include <irrlicht.h>

#include <vector>

// A model's extent on the ground, in cells: along x and along z at rest.
struct ModelFootprint
{
    irr::s32 sizeX;
    irr::s32 sizeZ;
};

// Where the row begins, the gap between two models and the depth the whole
// row stands at, in terrain cells.
const irr::s32 kRowStartX = 30;
const irr::s32 kRowGap = 8;
const irr::s32 kRowZ = 64;

// How far from its turning axis the model reaches on the ground at any
// turn: half the diagonal of its footprint, and the half cell by which a
// centred mesh's cubes stand off the axis. 0 for an empty footprint.
irr::f64 footprintRadius(ModelFootprint footprint);

// Whether two footprints turning about axes at ax and bx (same z), both
// turned by degrees, stay apart (touching counts as apart). An
// empty footprint is apart from everything.
bool footprintsApart(ModelFootprint a, irr::s64 ax, ModelFootprint b, irr::s64 bx,
                     irr::f64 degrees);

// The centre x of each model, in row order. An empty model (no cells
// across) takes the row's step as the specified row does, and the next
// model is kept apart from the last one that has a footprint.
std::vector<irr::s64> modelRowX(const std::vector<ModelFootprint>& footprints);
