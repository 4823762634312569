/*
 * Each exchange swaps a mesh's buffers with a holder's, and the holder then moves to the other
 * list for reuse.
 */
#include "voxel/MeshStoragePool.h"

void MeshStoragePool::takeFrom(CubeMeshBuffer& emptied)
{
    if (emptied.vertexCapacity() == 0)
        return;
    emptied.clear();
    std::unique_ptr<CubeMeshBuffer> holder;
    if (bare.empty())
        holder.reset(new CubeMeshBuffer);
    else
    {
        holder = std::move(bare.back());
        bare.pop_back();
    }
    emptied.swapBuffers(*holder);
    grown.push_back(std::move(holder));
}

void MeshStoragePool::giveTo(CubeMeshBuffer& empty)
{
    // Swapping a mesh with storage would put that storage into bare, whose holders must have none.
    if (grown.empty() || empty.vertexCapacity() > 0 || empty.primitiveCount > 0)
        return;
    std::unique_ptr<CubeMeshBuffer> holder = std::move(grown.back());
    grown.pop_back();
    empty.swapBuffers(*holder);
    bare.push_back(std::move(holder));
}
