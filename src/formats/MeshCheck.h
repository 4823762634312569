#pragma once
// What every mesh writer asks of its arrays before it writes a byte.

#include <string>

#include "volume/MeshArrays.h"

// True when the mesh has at least one triangle, a colour for each vertex,
// whole triangles and no index past the last vertex; otherwise false with
// the reason.
bool checkMeshArrays(const MeshArrays& mesh, std::string& error);
