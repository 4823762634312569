/*
 * Tests array lengths, then emptiness, then each index, and stops at the first failure, so the
 * encoders can index the arrays unchecked.
 */
#include "formats/MeshCheck.h"

bool checkMeshArrays(const MeshArrays& mesh, std::string& error)
{
    const size_t vertices = mesh.vertexCount();
    if (mesh.positions.size() != vertices * 3 || mesh.colours.size() != vertices * 4 ||
        mesh.indices.size() % 3 != 0)
    {
        error = "the mesh's arrays do not match";
        return false;
    }
    if (mesh.indices.empty())
    {
        error = "the mesh has no faces";
        return false;
    }
    // An index equal to the vertex count already fails: 3 vertices allow 0 to 2.
    for (irr::u32 index : mesh.indices)
        if (index >= vertices)
        {
            error = "the mesh has an index past its last vertex";
            return false;
        }
    return true;
}
