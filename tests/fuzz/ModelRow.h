#pragma once
// The scene's row of models, reached through the scene node itself: one
// node, made once on the null device, whose eight models are replaced by
// volumes of the fuzzed widths before each render.

#include <irrlicht.h>

#include "voxel/VoxelObject.h"

// Makes the scene node and a camera on gDevice (startNullDevice first).
void startModelRow();

// Gives each slot a volume of widths[i] (at least 0) cells along x with no
// height (no cells), except the slots in solidSlots (bit i for slot i),
// which get a copy of solid; draws the node with the window at scrollX and
// checks that no model was drawn away from its place in the row.
void drawModelRow(const irr::s32 widths[8], irr::f32 scrollX, const VoxelObject* solid = nullptr,
                  irr::u32 solidSlots = 0);
