/*
 * Builds small voxel volumes and turns meshes and chunk trees into lists that tests can compare.
 * Volumes are filled in memory, either by hand or from a seed, and copyInto moves them into a
 * VoxelObject. On the way back, quadsOf cuts a mesh into MeshQuad records, whether or not its
 * quads share vertices. Every box fill ends in the raw fillBox, which fixes the cell order.
 */
#include "VolumeBuilder.h"

#include <cstring>
#include <random>
#include <sstream>

using namespace irr;

// The parameters hide the members of the same name, hence this->. The product is taken in size_t,
// so it doesn't overflow 32 bits.
TinyVolume::TinyVolume(s32 sizeX, s32 sizeY, s32 sizeZ, s32 paletteSize)
{
    this->sizeX = sizeX;
    this->sizeY = sizeY;
    this->sizeZ = sizeZ;
    cells.assign(size_t(sizeX) * sizeY * sizeZ, 0);
    for (s32 i = 0; i < paletteSize; ++i)
        palette.push_back(distinctColour(i));
}

TinyVolume& TinyVolume::set(s32 x, s32 y, s32 z, u8 value)
{
    at(x, y, z) = value;
    return *this;
}

TinyVolume& TinyVolume::fill(s32 x0, s32 y0, s32 z0, s32 x1, s32 y1, s32 z1, u8 value)
{
    fillBox(cells.data(), sizeX, sizeZ, x0, y0, z0, x1, y1, z1, value);
    return *this;
}

u8 TinyVolume::atOrEmpty(s32 x, s32 y, s32 z) const
{
    return inside(x, y, z) ? at(x, y, z) : 0;
}

// allocateVolume must come first, since the copies below write into the object's arrays at the
// sizes passed to it. The cells must still number sizeX * sizeY * sizeZ.
void TinyVolume::copyInto(VoxelObject& object) const
{
    object.allocateVolume(sizeX, sizeY, sizeZ, s32(palette.size()));
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (!cells.empty())
        std::memcpy(object.cells, cells.data(), cells.size());
    // The volume's colours serve as the stored ones and the shown ones alike.
    for (size_t i = 0; i < palette.size(); ++i)
        object.palette[i] = object.storedPalette[i] = palette[i];
}

void fillBox(u8* cells, s32 sizeX, s32 sizeZ, s32 x0, s32 y0, s32 z0, s32 x1, s32 y1, s32 z1,
             u8 value)
{
    // With sizeX 4 and sizeZ 3, cell x 1, y 2, z 1 lands at 1 + 4 * (1 + 3 * 2) = 29. Nothing is
    // clipped, so the caller keeps the box inside the volume; a box whose end is not above its
    // start writes nothing.
    for (s32 y = y0; y < y1; ++y)
        for (s32 z = z0; z < z1; ++z)
            for (s32 x = x0; x < x1; ++x)
                cells[size_t(x) + size_t(sizeX) * (size_t(z) + size_t(sizeZ) * y)] = value;
}

void fillBox(VoxelObject& object, s32 x0, s32 y0, s32 z0, s32 x1, s32 y1, s32 z1, u8 value)
{
    fillBox(object.cells, object.sizeX, object.sizeZ, x0, y0, z0, x1, y1, z1, value);
}

namespace {

// Goes depth first, so leaves come out in the order of the children lists.
void collectLeaves(VoxelMapObjectNode* node, std::vector<VoxelMapObjectNode*>& leaves)
{
    if (node->children.empty())
        leaves.push_back(node);
    for (VoxelMapObjectNode* child : node->children)
        collectLeaves(child, leaves);
}

} // namespace

std::vector<VoxelMapObjectNode*> terrainLeaves(const VoxelMapObject& terrain)
{
    std::vector<VoxelMapObjectNode*> leaves;
    if (terrain.root)
        collectLeaves(terrain.root, leaves);
    return leaves;
}

std::vector<VoxelMapObjectNode*> chunkNodes(const VoxelMapObject& terrain)
{
    std::vector<VoxelMapObjectNode*> nodes;
    if (terrain.root)
        nodes.push_back(terrain.root);
    // The list serves as its own queue: nodes found here are visited later by the same loop, level
    // by level. It runs by index because push_back may move the vector's storage and would
    // invalidate iterators.
    for (size_t i = 0; i < nodes.size(); ++i)
        for (VoxelMapObjectNode* child : nodes[i]->children)
            nodes.push_back(child);
    return nodes;
}

// Each channel takes four bits of i, red the lowest. For i = 291 (0x123) they are 3, 2 and 1,
// giving red 53, green 38 and blue 23; the highest channel value is 8 + 15 * 15 = 233.
video::SColor distinctColour(s32 i)
{
    // Channels of 16 steps each, none of them 0 or 255.
    return video::SColor(255, 8 + 15 * (i & 15), 8 + 15 * ((i >> 4) & 15), 8 + 15 * ((i >> 8) & 15));
}

// maxValue must lie between 1 and 255: the distribution needs a range that isn't empty, and 256
// would wrap to 0, an empty cell, in the cast to u8.
TinyVolume randomVolume(u32 seed, s32 sizeX, s32 sizeY, s32 sizeZ, u32 maxValue, double solidShare)
{
    TinyVolume volume(sizeX, sizeY, sizeZ);
    std::mt19937 random(seed);
    std::bernoulli_distribution solid(solidShare);
    std::uniform_int_distribution<u32> value(1, maxValue);
    for (u8& cell : volume.cells)
        cell = solid(random) ? u8(value(random)) : 0;
    return volume;
}

namespace {

// A quad of a mesh whose quads share vertices: its six indices read as one
// of the two orders the mesher writes (corners 0 2 3, 0 3 1 or 0 3 2, 0 1 3),
// the corners taken from the indices in the places that order gives them.
bool quadThroughIndices(const video::S3DVertex* vertices, const u32* six, MeshQuad& quad)
{
    static const u32 orders[2][6] = {{0, 2, 3, 0, 3, 1}, {0, 3, 2, 0, 1, 3}};
    for (const u32* order : orders)
    {
        u32 vertex[4];
        bool seen[4] = {false, false, false, false}, fits = true;
        for (int i = 0; i < 6 && fits; ++i)
        {
            const u32 c = order[i];
            // A corner named twice must have the same vertex both times. Indices 10 13 12 10 11 13
            // fail the first order, where corner 3 would be 12 and then 11; the second order reads
            // corners 0 to 3 as 10, 11, 12, 13.
            fits = !seen[c] || vertex[c] == six[i];
            seen[c] = true;
            vertex[c] = six[i];
        }
        if (!fits)
            continue;
        for (int i = 0; i < 4; ++i)
            quad.corner[i] = vertices[vertex[i]];
        for (int i = 0; i < 6; ++i)
            quad.index[i] = order[i];
        return true;
    }
    return false;
}

} // namespace

std::vector<MeshQuad> quadsOf(const CubeMeshBuffer& mesh)
{
    std::vector<MeshQuad> quads;
    const video::S3DVertex* vertices = mesh.vertexBuffer->pointer();
    const u32* indices = static_cast<const u32*>(mesh.indexBuffer->pointer());
    const u32 indexCount = mesh.indexBuffer->size();
    // Two separate quads have 8 vertices and 12 indices, and 8 * 6 = 12 * 4. The products are
    // taken in 64 bits so large meshes can't overflow.
    if (u64(mesh.vertexBuffer->size()) * 6 != u64(indexCount) * 4)
    {
        // Fewer vertices than four a quad: shared corners.
        for (u32 q = 0; (q + 1) * 6 <= indexCount; ++q)
        {
            MeshQuad quad;
            if (quadThroughIndices(vertices, indices + q * 6, quad))
                quads.push_back(quad);
        }
        return quads;
    }
    const u32 count = mesh.vertexBuffer->size() / 4;
    for (u32 q = 0; q < count && (q + 1) * 6 <= mesh.indexBuffer->size(); ++q)
    {
        MeshQuad quad;
        for (int i = 0; i < 4; ++i)
            quad.corner[i] = vertices[q * 4 + i];
        // Makes the indices relative to the quad: 4, 6, 7 in the second quad become 0, 2, 3, so
        // quads compare equal wherever they stand in the mesh.
        for (int i = 0; i < 6; ++i)
            quad.index[i] = indices[q * 6 + i] - q * 4;
        quads.push_back(quad);
    }
    return quads;
}

// Downward normals give FACE_BOTTOM here, whereas facesInMesh reports them as FACE_UNDERSIDE.
u32 faceOfNormal(const core::vector3df& n)
{
    if (n == core::vector3df(0, 1, 0)) return FACE_TOP;
    if (n == core::vector3df(0, -1, 0)) return FACE_BOTTOM;
    if (n == core::vector3df(0, 0, -1)) return FACE_FRONT;
    if (n == core::vector3df(0, 0, 1)) return FACE_BACK;
    if (n == core::vector3df(-1, 0, 0)) return FACE_LEFT;
    if (n == core::vector3df(1, 0, 0)) return FACE_RIGHT;
    return 0;
}

std::string describe(const video::S3DVertex& v)
{
    std::ostringstream out;
    out << "pos (" << v.Pos.X << ", " << v.Pos.Y << ", " << v.Pos.Z << ") normal (" << v.Normal.X
        << ", " << v.Normal.Y << ", " << v.Normal.Z << ") colour 0x" << std::hex << v.Color.color
        << std::dec << " uv (" << v.TCoords.X << ", " << v.TCoords.Y << ")";
    return out.str();
}

FILE* streamOf(const std::vector<u8>& bytes)
{
    FILE* stream = std::tmpfile();
    if (!stream)
        return nullptr;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // Reading has to start at the first byte, and a stream needs repositioning between writing and
    // reading. The caller closes it, which also deletes the file.
    std::rewind(stream);
    return stream;
}
