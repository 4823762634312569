#pragma once
// Quads whose corners meet with equal vertices (position, normal, colour
// and texture coordinates all alike) can draw from one vertex there
// through the index buffer: the triangles stay the same, in the same
// order, and the driver's vertex stage runs once for the corner instead of
// once for each quad that has it.

#include <irrlicht.h>

#include "voxel/GreedyMesher.h"

class CubeMeshBuffer;

// Keeps one vertex of each value among the mesh's vertices from
// firstVertex on, in the order the values first appear there, and
// renumbers the indices from firstIndex on to match. Those indices must
// name vertices from firstVertex on only. Made for the quads of one
// direction (vertices told apart by position and colour first), it is
// right, only slower, for any vertices.
void shareEqualVertices(CubeMeshBuffer& mesh, irr::u32 firstVertex, irr::u32 firstIndex,
                        SharedVertexScratch& scratch);
