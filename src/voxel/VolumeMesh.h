#pragma once
// A whole volume as one closed triangle mesh for other programs: the greedy
// mesh the demo draws for a model, with every face (the bottoms too), in
// the frame the mesh formats use.
//
// The frame: y up, right-handed, the volume's first corner at the origin
// and one cell `scale` units wide, so the mesh fills the box from (0, 0, 0)
// to the volume's sizes times scale. The demo's own frame is left-handed
// (+z away from the viewer); its z is turned around here, so that a model
// faces +z, toward the viewer, and reads the same way round as in the demo.
// Triangles wind counter-clockwise seen from outside (their normal by the
// right-hand rule points out of the solid), each quad 4 vertices and 2
// triangles.

#include "volume/MeshArrays.h"
#include "volume/PlainVolume.h"

struct VolumeMeshSettings
{
    irr::f32 scale = 1.0f;  // edge length of a cell in the mesh
    bool lit = false;       // bake ambient occlusion and the sun into the colours
};

// The mesh of volume, whose palette holds colours as a VXO file stores
// them. Unlit, the colours are the demo's: lightened, and darkened by face
// direction as the mesher shades a model. Lit, the mesher lights them by
// the shared rule (voxel/LightRule.h): the stored colours, the sun and
// each corner's occlusion, faces merged only where their corners agree.
MeshArrays meshVolume(const PlainVolume& volume, const VolumeMeshSettings& settings);
