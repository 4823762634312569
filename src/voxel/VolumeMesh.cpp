#include "voxel/VolumeMesh.h"

#include "voxel/CubeMesh.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

const u32 kEveryFace = FACE_TOP | FACE_FRONT | FACE_BACK | FACE_UNDERSIDE | FACE_LEFT | FACE_RIGHT;

// Appends the mesher's vertices and triangles, moved into the exchange
// frame: z turned around, which mirrors the mesh, so each triangle's
// vertex order is reversed to keep it facing out.
void appendInExchangeFrame(const CubeMeshBuffer& mesh, f32 depth, f32 scale, MeshArrays& out)
{
    const video::S3DVertex* vertices = static_cast<const video::S3DVertex*>(mesh.vertexBuffer->pointer());
    const u32* indices = static_cast<const u32*>(mesh.indexBuffer->pointer());
    const u32 first = u32(out.vertexCount());
    for (u32 i = 0; i < mesh.vertexCount; ++i)
    {
        const core::vector3df& p = vertices[i].Pos;
        out.positions.insert(out.positions.end(), {p.X * scale, p.Y * scale, (depth - p.Z) * scale});
        const video::SColor c = vertices[i].Color;
        out.colours.insert(out.colours.end(),
                           {u8(c.getRed()), u8(c.getGreen()), u8(c.getBlue()), u8(c.getAlpha())});
    }
    for (u32 t = 0; t + 3 <= mesh.primitiveCount * 3; t += 3)
        out.indices.insert(out.indices.end(), {first + indices[t], first + indices[t + 2], first + indices[t + 1]});
}

} // namespace

MeshArrays meshVolume(const PlainVolume& volume, const VolumeMeshSettings& settings)
{
    MeshArrays out;
    if (volume.cells.empty())
        return out;
    std::vector<video::SColor> shown;
    shown.reserve(volume.palette.size());
    for (const video::SColor& stored : volume.palette)
        shown.push_back(vxoShownColor(stored));

    // Cell (x, y, z) spans x to x + 1 and so on: its centre lies half a cell in.
    CubeMeshBuilder builder;
    CubeMeshBuffer mesh;
    const core::vector3di size(volume.sizeX, volume.sizeY, volume.sizeZ);
    builder.addVolume(core::vector3df(0, 0, 0), core::vector3df(0.5f, 0.5f, 0.5f), size, size,
                      volume.cells.data(), shown.data(), mesh, kEveryFace, s32(shown.size()));
    out.positions.reserve(size_t(mesh.vertexCount) * 3);
    out.colours.reserve(size_t(mesh.vertexCount) * 4);
    out.indices.reserve(size_t(mesh.primitiveCount) * 3);
    appendInExchangeFrame(mesh, f32(volume.sizeZ), settings.scale, out);
    return out;
}
