/*
 * Encodes a mesh as a binary PLY in memory: a text header that declares the layout, then one
 * record per vertex and one per triangle, whose fields must keep the header's order and types.
 */
#include "formats/MeshFiles.h"

#include <cstring>

#include "formats/MeshCheck.h"

using namespace irr;

namespace {

// Little-endian whatever the machine's order.
void appendU32(std::vector<u8>& bytes, u32 value)
{
    // 0x01020304 is stored as 04 03 02 01.
    bytes.insert(bytes.end(), {u8(value), u8(value >> 8), u8(value >> 16), u8(value >> 24)});
}

void appendF32(std::vector<u8>& bytes, f32 value)
{
    // The bits are copied, not converted: 1.0f becomes 0x3F800000.
    u32 bits;
    std::memcpy(&bits, &value, 4);
    appendU32(bytes, bits);
}

} // namespace

bool encodePly(const MeshArrays& mesh, std::vector<u8>& bytes, std::string& error)
{
    // Checked before bytes is cleared, so a refused mesh leaves the caller's bytes as they were.
    if (!checkMeshArrays(mesh, error))
        return false;
    const std::string header = "ply\n"
                               "format binary_little_endian 1.0\n"
                               "element vertex " + std::to_string(mesh.vertexCount()) + "\n"
                               "property float x\n"
                               "property float y\n"
                               "property float z\n"
                               "property uchar red\n"
                               "property uchar green\n"
                               "property uchar blue\n"
                               "property uchar alpha\n"
                               "element face " + std::to_string(mesh.triangleCount()) + "\n"
                               "property list uchar uint vertex_indices\n"
                               "end_header\n";
    bytes.clear();
    // 16 is three 4-byte floats and four colour bytes; 13 is the count byte and three 4-byte
    // indices.
    bytes.reserve(header.size() + mesh.vertexCount() * 16 + mesh.triangleCount() * 13);
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (size_t v = 0; v < mesh.vertexCount(); ++v)
    {
        for (int axis = 0; axis < 3; ++axis)
            appendF32(bytes, mesh.positions[v * 3 + axis]);
        bytes.insert(bytes.end(), &mesh.colours[v * 4], &mesh.colours[v * 4] + 4);
    }
    for (size_t t = 0; t < mesh.indices.size(); t += 3)
    {
        // The list's length, one uchar as the header declares; the indices after it stay
        // zero-based, unlike OBJ's.
        bytes.push_back(3);
        for (int corner = 0; corner < 3; ++corner)
            appendU32(bytes, mesh.indices[t + corner]);
    }
    return true;
}
