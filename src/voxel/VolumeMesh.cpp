#include "voxel/VolumeMesh.h"

#include "voxel/CubeMesh.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

const u32 kEveryFace = FACE_TOP | FACE_FRONT | FACE_BACK | FACE_UNDERSIDE | FACE_LEFT | FACE_RIGHT;

// The mesher's vertices and triangles as they are.
void appendMesherQuads(const CubeMeshBuffer& mesh, MeshArrays& out)
{
    const video::S3DVertex* vertices = static_cast<const video::S3DVertex*>(mesh.vertexBuffer->pointer());
    const u32* indices = static_cast<const u32*>(mesh.indexBuffer->pointer());
    for (u32 i = 0; i < mesh.vertexCount; ++i)
    {
        const core::vector3df& p = vertices[i].Pos;
        out.positions.insert(out.positions.end(), {p.X, p.Y, p.Z});
        const video::SColor c = vertices[i].Color;
        out.colours.insert(out.colours.end(),
                           {u8(c.getRed()), u8(c.getGreen()), u8(c.getBlue()), u8(c.getAlpha())});
    }
    out.indices.assign(indices, indices + mesh.primitiveCount * 3);
}

// From the demo's frame to the exchange frame: z turned around, which
// mirrors the mesh, so each triangle's vertex order is reversed to keep it
// facing out; then scaled.
void moveToExchangeFrame(MeshArrays& mesh, f32 depth, f32 scale)
{
    for (size_t i = 0; i < mesh.positions.size(); i += 3)
    {
        mesh.positions[i] *= scale;
        mesh.positions[i + 1] *= scale;
        mesh.positions[i + 2] = (depth - mesh.positions[i + 2]) * scale;
    }
    for (size_t t = 0; t < mesh.indices.size(); t += 3)
        std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
}

} // namespace

MeshArrays meshVolume(const PlainVolume& volume, const VolumeMeshSettings& settings)
{
    MeshArrays out;
    if (volume.cells.empty())
        return out;
    // The lit mesher takes the colours as stored; the flat one as shown.
    std::vector<video::SColor> palette;
    palette.reserve(volume.palette.size());
    for (const video::SColor& stored : volume.palette)
        palette.push_back(settings.lit ? stored : vxoShownColor(stored));

    // Cell (x, y, z) spans x to x + 1 and so on: its centre lies half a cell in.
    CubeMeshBuilder builder;
    builder.lit = settings.lit;
    CubeMeshBuffer mesh;
    const core::vector3di size(volume.sizeX, volume.sizeY, volume.sizeZ);
    builder.addVolume(core::vector3df(0, 0, 0), core::vector3df(0.5f, 0.5f, 0.5f), size, size,
                      volume.cells.data(), palette.data(), mesh, kEveryFace, s32(palette.size()));
    appendMesherQuads(mesh, out);
    moveToExchangeFrame(out, f32(volume.sizeZ), settings.scale);
    return out;
}
