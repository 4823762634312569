#pragma once
// The lit version of a volume's greedy quads: each quad the mesher made is
// cut where the corner occlusion of its cells changes, so that one piece
// covers cells whose faces have the same four corner levels (the shared
// rule of voxel/LightRule.h), and each piece's corners take the lit colour:
// the stored colour times the sun and sky on the face times the corner's
// brightness. Each piece is split along the diagonal the rule chooses.

#include "volume/MeshArrays.h"
#include "volume/PlainVolume.h"
#include "voxel/CubeMesh.h"

// Appends the lit pieces of the quads of mesh, which the mesher made of
// volume (cells spanning whole units from the origin, the demo's frame),
// to out in that same frame, with triangles whose right-hand normal
// points out of the solid, as the mesher's do.
void appendLitQuads(const PlainVolume& volume, const CubeMeshBuffer& mesh, MeshArrays& out);
