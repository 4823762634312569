/*
 * Gives fuzz targets an engine without a display, a way to feed raw bytes to the VXO loader, and
 * checks that abort on the first broken rule. startNullDevice must run before gDevice or gDriver
 * is used. The tree check recurses to the leaves, checks each leaf's mesh, and compares the sum of
 * their cells with the terrain's volume.
 */
#include "FuzzSupport.h"

#include <cmath>
#include <cstdlib>

using namespace irr;

IrrlichtDevice* gDevice = nullptr;
video::IVideoDriver* gDriver = nullptr;

namespace {

// The leaf limits of the chunk tree: 16 by 32 by 16 cells.
const s32 kLeafX = 16, kLeafY = 32, kLeafZ = 16;

// Returns the cells covered by the leaves below node; an inner node adds only its children's sums,
// not its own span.
s64 checkTree(VoxelMapObjectNode& node, const VoxelMapObject& terrain)
{
    if (node.children.empty())
    {
        if (node.originX < 0 || node.originY < 0 || node.originZ < 0 ||
            node.originX + node.spanX > terrain.sizeX || node.originY + node.spanY > terrain.sizeY ||
            node.originZ + node.spanZ > terrain.sizeZ)
            broken("a chunk reaches outside the terrain");
        if (node.spanX > kLeafX || node.spanY > kLeafY || node.spanZ > kLeafZ)
        {
            // A leaf with a zero span covers no cells, so its other spans may exceed the limits.
            if (node.spanX > 0 && node.spanY > 0 && node.spanZ > 0)
                broken("a leaf larger than a chunk");
        }
        checkMesh(node);
        return s64(node.spanX) * node.spanY * node.spanZ;
    }
    if (node.primitiveCount != 0)
        broken("an inner node of the tree holds a mesh");
    s64 cells = 0;
    for (VoxelMapObjectNode* child : node.children)
        cells += checkTree(*child, terrain);
    return cells;
}

} // namespace

void broken(const char* what)
{
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

void startNullDevice()
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    gDevice = createDeviceEx(params);
    if (!gDevice)
        broken("no null device");
    gDriver = gDevice->getVideoDriver();
}

// glibc before 2.22 refuses an empty buffer; an empty file is all it means.
FILE* openBytes(const uint8_t* data, size_t size)
{
    // The stream reads data in place, so the buffer must outlive it; mode "rb" never writes, which
    // makes the const_cast harmless.
    FILE* stream = size == 0 ? std::fopen("/dev/null", "rb")
                             : fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!stream)
        broken("cannot open the bytes as a stream");
    return stream;
}

bool loadBytes(VoxelObject& object, const uint8_t* data, size_t size)
{
    return object.loadVXO(openBytes(data, size));
}

// Sizes are compared first because the loops below trust the counts as bounds. A lone cube has 6
// faces: 24 vertices, 12 triangles and 36 indices. An empty mesh passes.
void checkMesh(CubeMeshBuffer& mesh)
{
    if (mesh.vertexBuffer->size() != mesh.vertexCount)
        broken("vertex buffer size differs from vertexCount");
    if (mesh.indexBuffer->size() != mesh.primitiveCount * 3)
        broken("index buffer size differs from primitiveCount * 3");
    if (mesh.vertexCount != mesh.primitiveCount * 2)
        broken("faces do not have four vertices and two triangles each");
    const u32* indices = static_cast<const u32*>(mesh.indexBuffer->pointer());
    for (u32 i = 0; i < mesh.primitiveCount * 3; ++i)
        if (indices[i] >= mesh.vertexCount)
            broken("an index past the last vertex");
    const video::S3DVertex* vertices = mesh.vertexBuffer->pointer();
    for (u32 i = 0; i < mesh.vertexCount; ++i)
    {
        const core::vector3df& p = vertices[i].Pos;
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z))
            broken("a vertex that is not a finite position");
    }
}

void checkWholeTree(VoxelMapObject& terrain)
{
    if (!terrain.root)
        broken("no tree after buildTree");
    // Widening the first factor keeps the whole product in 64 bits: 2048 * 2048 * 1024 is already
    // 2^32.
    const s64 all = s64(terrain.sizeX) * terrain.sizeY * terrain.sizeZ;
    const s64 covered = checkTree(*terrain.root, terrain);
    // Every leaf lies inside the terrain: fewer cells in the leaves than in
    // the terrain means lost cells, more means chunks that overlap.
    if (covered != all)
        broken("the chunks do not cover the terrain exactly");
}

core::aabbox3df windowAt(f32 x, f32 z)
{
    return core::aabbox3df(x, 0, z, x + 128, 64, z + 128);
}
