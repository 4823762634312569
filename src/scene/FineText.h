#pragma once
// The voxel text laid out as one volume, glyph by glyph as the text
// object's mesh places them.

#include "scene/FineSceneParts.h"
#include "voxel/VoxelTextObject.h"

// Writes text, in the glyphs of sheet (the text object's glyph sheet), into
// volume: each character's glyph cells where the text object's setText puts
// its faces, a later glyph's solid cells over an earlier one's.
void layOutText(const VoxelTextObject& sheet, const char* text, FineTextVolume& volume);
