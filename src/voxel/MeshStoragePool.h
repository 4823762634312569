#pragma once
// Mesh storage handed from the terrain chunks that leave the view to those
// that come into it. A chunk keeps its buffers' storage when its mesh is
// emptied; one out of view would hold it unused while every chunk coming
// into view grew fresh buffers, touching new memory, a cost that falls on
// the scroll step. The pool keeps the grown buffers of the chunks that left
// and the empty ones they took in exchange, so that once a scroll is under
// way the chunks a step brings in mesh into storage already touched.

#include <memory>
#include <vector>

#include "voxel/CubeMesh.h"

class MeshStoragePool
{
public:
    // Takes the storage of an emptied mesh; the mesh gets buffers without
    // storage in exchange.
    void takeFrom(CubeMeshBuffer& emptied);

    // Gives an empty mesh without storage the grown buffers of a chunk that
    // left, when the pool holds any; a mesh that has room of its own keeps it.
    void giveTo(CubeMeshBuffer& empty);

private:
    std::vector<std::unique_ptr<CubeMeshBuffer>> grown;  // emptied meshes with storage
    std::vector<std::unique_ptr<CubeMeshBuffer>> bare;   // buffers with none
};
