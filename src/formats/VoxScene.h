#pragma once
// The walk of a .vox scene graph: every visible shape of frame 0 with the
// rotation and translation the transforms above it compose to. The graph
// is checked and its cost counted before it is walked, each with a stack
// of its own, so that neither a deep chain of nodes nor nodes reused many
// times over can overflow the call stack or keep the walk going for hours.

#include <string>
#include <vector>

#include "formats/VoxFile.h"

// A rotation and translation on whole cells: row r of the matrix has its
// one entry, sign[r], in column column[r]. The offset is 64 bits wide so
// that translations nested to any depth the limits allow cannot wrap.
struct VoxPlacement
{
    int column[3] = {0, 1, 2};
    int sign[3] = {1, 1, 1};
    irr::s64 offset[3] = {0, 0, 0};

    // This placement followed by (applied after) the child's.
    VoxPlacement then(const VoxPlacement& child) const;
};

struct VoxPlacedModel
{
    const VoxModel* model;
    VoxPlacement placement;
};

// The placed models in the order of a depth-first walk from node 0, a
// group's children in their order (a later one paints over an earlier).
// False with a one-line reason for a missing node or model, a loop, or a
// walk past kVoxMaxNodeVisits, kVoxMaxPlacements or kVoxMaxPlacedVoxels;
// nothing is walked then.
bool placeVoxModels(const VoxFile& file, std::vector<VoxPlacedModel>& placed, std::string& error);
