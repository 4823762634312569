/*
 * Holds coloured quads in plain arrays, edits them in place, and draws them either from those
 * arrays or through a driver's own copy. Whole runs of quads are cut out or spliced in by moving
 * bytes and renumbering indices, which works only while four vertices go with six indices in the
 * same order. The edits and the two counts together tell a draw whether the driver's copy is out
 * of date. Wherever arrays change hands or are emptied, that copy is given up first.
 */
#include "voxel/CubeMesh.h"
#include "voxel/GreedyMesher.h"

#include <cstring>
#include <utility>

using namespace irr;

CubeMeshBuffer::CubeMeshBuffer()
    : primitiveCount(0), vertexCount(0)
{
    // 32-bit indices let one mesh number more than 65536 vertices.
    indexBuffer = new scene::CIndexBuffer(video::EIT_32BIT);
    vertexBuffer = new scene::CVertexBuffer(video::EVT_STANDARD);
}

CubeMeshBuffer::~CubeMeshBuffer()
{
    // Must come before the deletes: the driver is handed the view, which reads through these
    // buffers.
    releaseDrawnCopy();
    delete indexBuffer;
    delete vertexBuffer;
}

void CubeMeshBuffer::releaseDrawnCopy()
{
    if (!keptBy)
        return;
    // Removal comes before drop, since ours may be the last reference and the driver could go with
    // it.
    keptBy->removeHardwareBuffer(&hardware);
    keptBy->drop();
    keptBy = nullptr;
}

void CubeMeshBuffer::clear()
{
    // An emptied mesh (a chunk that left the view, one carved) gives its
    // copy back at once rather than when the driver finds it unused.
    releaseDrawnCopy();
    // A mesh cleared and refilled to the same size, say 24 vertices and 12 triangles again, would
    // pass for unchanged by its counts alone.
    ++edits;
    primitiveCount = 0;
    indexBuffer->set_used(0);
    vertexCount = 0;
    vertexBuffer->set_used(0);
}

void CubeMeshBuffer::swapBuffers(CubeMeshBuffer& other)
{
    // Both copies go, as each view is about to show the other's arrays. The bounding boxes and
    // hardware hints are not traded.
    releaseDrawnCopy();
    other.releaseDrawnCopy();
    ++edits;
    ++other.edits;
    std::swap(primitiveCount, other.primitiveCount);
    std::swap(vertexCount, other.vertexCount);
    std::swap(indexBuffer, other.indexBuffer);
    std::swap(vertexBuffer, other.vertexBuffer);
}

namespace {

// Vertex storage as bytes: the engine's vertex type has constructors, but
// its bytes are all it holds.
void* bytesOf(video::S3DVertex* vertex)
{
    return static_cast<void*>(vertex);
}

} // namespace

void CubeMeshBuffer::eraseQuads(u32 firstVertex, u32 endVertex)
{
    // Both ends must lie on quad boundaries (multiples of 4), with firstVertex <= endVertex <=
    // vertexCount; the unsigned subtraction would wrap otherwise.
    const u32 removed = endVertex - firstVertex;
    if (removed == 0)
        return;
    ++edits;
    const u32 indexCount = primitiveCount * 3;
    // Erasing vertices 8 to 12 takes out indices 12 to 18.
    const u32 firstIndex = firstVertex / 2 * 3, endIndex = endVertex / 2 * 3;
    video::S3DVertex* vertices = vertexBuffer->pointer();
    std::memmove(bytesOf(vertices + firstVertex), bytesOf(vertices + endVertex),
                 size_t(vertexCount - endVertex) * sizeof(video::S3DVertex));
    u32* indices = static_cast<u32*>(indexBuffer->pointer());
    // Runs upward because each index lands below where it was read, so none is overwritten before
    // its turn. In the example, index 18 moves to place 12 and its value 12 becomes 8.
    for (u32 i = endIndex; i < indexCount; ++i)
        indices[i - (endIndex - firstIndex)] = indices[i] - removed;
    vertexCount -= removed;
    primitiveCount -= removed / 2;
    vertexBuffer->set_used(vertexCount);
    indexBuffer->set_used(primitiveCount * 3);
}

namespace {

// Gives buffer room for capacity elements of elementBytes each, keeping
// its used ones: a buffer of the same kind (made by makeEmpty) is given
// the room while it holds nothing, the used elements are copied into it
// as bytes, and it takes the old one's place. The engine's own growth
// copies them one element at a time, with each vertex's constructors.
template <class Buffer, class MakeEmpty>
void grow(Buffer*& buffer, u32 capacity, size_t elementBytes, MakeEmpty makeEmpty)
{
    Buffer* grown = makeEmpty();
    // The capacity must be at least the old buffer's used size, so that set_used below fits in the
    // room made here.
    grown->reallocate(capacity);
    const u32 used = buffer->size();
    grown->set_used(used);
    if (used > 0)
        std::memcpy(grown->getData(), buffer->getData(), size_t(used) * elementBytes);
    // The caller's pointer is replaced through the reference; element pointers taken before this
    // are dead.
    delete buffer;
    buffer = grown;
}

} // namespace

void CubeMeshBuffer::makeRoom(u32 vertices, u32 indices)
{
    // With room for 100, a need of 104 gives 200, while a need of 250 gives exactly 250.
    if (vertexBuffer->allocated_size() < vertices)
        grow(vertexBuffer, core::max_(vertices, 2 * vertexBuffer->allocated_size()), sizeof(video::S3DVertex),
             [] { return new scene::CVertexBuffer(video::EVT_STANDARD); });
    if (indexBuffer->allocated_size() < indices)
        grow(indexBuffer, core::max_(indices, 2 * indexBuffer->allocated_size()), sizeof(u32),
             [] { return new scene::CIndexBuffer(video::EIT_32BIT); });
}

void CubeMeshBuffer::insertQuads(u32 atVertex, const CubeMeshBuffer& from)
{
    // The mesh inserted must be another one: its arrays are read after this mesh's have been
    // shifted. atVertex must be a multiple of 4, at most vertexCount.
    const u32 added = from.vertexCount;
    if (added == 0)
        return;
    ++edits;
    const u32 indexCount = primitiveCount * 3, addedIndices = from.primitiveCount * 3;
    const u32 atIndex = atVertex / 2 * 3;
    // Room as appending gives it: doubling, so that edits stay linear.
    makeRoom(vertexCount + added, indexCount + addedIndices);
    vertexBuffer->set_used(vertexCount + added);
    indexBuffer->set_used(indexCount + addedIndices);

    // Fetched only now, since makeRoom may have replaced both buffers.
    video::S3DVertex* vertices = vertexBuffer->pointer();
    // The tail moves up first to open the gap; source and target can overlap, hence memmove.
    std::memmove(bytesOf(vertices + atVertex + added), bytesOf(vertices + atVertex),
                 size_t(vertexCount - atVertex) * sizeof(video::S3DVertex));
    std::memcpy(bytesOf(vertices + atVertex), static_cast<const void*>(from.vertexBuffer->pointer()),
                size_t(added) * sizeof(video::S3DVertex));
    u32* indices = static_cast<u32*>(indexBuffer->pointer());
    // Runs downward, as each index lands above where it was read. Testing before the decrement
    // lets the unsigned counter stop properly even when atIndex is 0.
    for (u32 i = indexCount; i-- > atIndex;)
        indices[i + addedIndices] = indices[i] + added;
    const u32* fromIndices = static_cast<const u32*>(from.indexBuffer->pointer());
    // The inserted indices count from their own mesh's vertex 0: with atVertex 8, a 3 becomes 11.
    for (u32 i = 0; i < addedIndices; ++i)
        indices[atIndex + i] = fromIndices[i] + atVertex;
    vertexCount += added;
    primitiveCount += from.primitiveCount;
}

void CubeMeshBuffer::setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint)
{
    hardware.setHardwareMappingHint(hint);
}

void CubeMeshBuffer::markDrawnCopyStale()
{
    // Appending raises no edit number, so the counts are compared as well.
    if (edits == drawnEdits && vertexCount == drawnVertexCount &&
        primitiveCount == drawnPrimitiveCount)
        return;
    hardware.setDirty();
    drawnEdits = edits;
    drawnVertexCount = vertexCount;
    drawnPrimitiveCount = primitiveCount;
}

void CubeMeshBuffer::draw(video::IVideoDriver* driver)
{
    if (primitiveCount == 0)
        return;
    if (hardwareMappingHint() != scene::EHM_NEVER &&
        driver->queryFeature(video::EVDF_VERTEX_BUFFER_OBJECT))
    {
        if (keptBy != driver)
        {
            // One driver at a time keeps the faces.
            releaseDrawnCopy();
            // Held until releaseDrawnCopy, so the driver cannot go while keptBy still points to
            // it.
            driver->grab();
            keptBy = driver;
        }
        markDrawnCopyStale();
        driver->drawMeshBuffer(&hardware);
        return;
    }
    driver->drawVertexPrimitiveList(vertexBuffer->pointer(), vertexCount,
                                    indexBuffer->pointer(), primitiveCount,
                                    video::EVT_STANDARD, scene::EPT_TRIANGLES,
                                    indexBuffer->getType());
}

// The view asks the mesh on every call and stores no pointer, so growing or swapping buffers needs
// no word to it.
const void* CubeMeshHardwareView::getVertices() const { return mesh.vertexBuffer->pointer(); }
void* CubeMeshHardwareView::getVertices() { return mesh.vertexBuffer->pointer(); }
u32 CubeMeshHardwareView::getVertexCount() const { return mesh.vertexCount; }
const u16* CubeMeshHardwareView::getIndices() const
{
    return static_cast<const u16*>(mesh.indexBuffer->pointer());
}
u16* CubeMeshHardwareView::getIndices() { return static_cast<u16*>(mesh.indexBuffer->pointer()); }
u32 CubeMeshHardwareView::getIndexCount() const { return mesh.primitiveCount * 3; }
const core::aabbox3df& CubeMeshHardwareView::getBoundingBox() const { return mesh.boundingBox; }

namespace {

// The index is not checked, and the reference lasts only until the vertex buffer grows or is
// swapped.
video::S3DVertex& vertexOf(const CubeMeshBuffer& mesh, u32 i)
{
    return mesh.vertexBuffer->pointer()[i];
}

} // namespace

const core::vector3df& CubeMeshHardwareView::getPosition(u32 i) const { return vertexOf(mesh, i).Pos; }
core::vector3df& CubeMeshHardwareView::getPosition(u32 i) { return vertexOf(mesh, i).Pos; }
const core::vector3df& CubeMeshHardwareView::getNormal(u32 i) const { return vertexOf(mesh, i).Normal; }
core::vector3df& CubeMeshHardwareView::getNormal(u32 i) { return vertexOf(mesh, i).Normal; }
const core::vector2df& CubeMeshHardwareView::getTCoords(u32 i) const { return vertexOf(mesh, i).TCoords; }
core::vector2df& CubeMeshHardwareView::getTCoords(u32 i) { return vertexOf(mesh, i).TCoords; }

// faceStart gets no value here; it means something only after addVolume.
CubeMeshBuilder::CubeMeshBuilder()
    : cubeSize(1.0f), centred(false), keepFrontSlice(false), heightShading(false),
      shadingHeight(kUsualShadingHeight), lit(false), shareVertices(false)
{
}

namespace {

// One face of a cube: corner signs of q0..q3, index order, outward normal.
struct CubeFaceShape
{
    u32 bit;
    // Each sign is multiplied by half the edge length to give a corner's offset from the cube's
    // centre.
    s8 corner[4][3];
    u32 index[6];
    s8 normal[3];
};

// In the order faces are appended: top, bottom, front, back, left, right.
const CubeFaceShape kCubeFaces[6] = {
    {FACE_TOP,    {{-1, 1, -1}, {1, 1, -1}, {-1, 1, 1}, {1, 1, 1}},     {0, 2, 3, 0, 3, 1}, {0, 1, 0}},
    {FACE_BOTTOM, {{-1, -1, -1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}, {2, 0, 3, 3, 0, 1}, {0, -1, 0}},
    {FACE_FRONT,  {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}, {0, 1, 2, 1, 3, 2}, {0, 0, -1}},
    {FACE_BACK,   {{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},     {1, 0, 2, 3, 1, 2}, {0, 0, 1}},
    {FACE_LEFT,   {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, -1}, {-1, -1, 1}}, {1, 0, 3, 3, 0, 2}, {-1, 0, 0}},
    {FACE_RIGHT,  {{1, 1, -1}, {1, 1, 1}, {1, -1, -1}, {1, -1, 1}},     {0, 1, 3, 0, 3, 2}, {1, 0, 0}},
};

} // namespace

// The colour is used as given, whatever the shading and light settings. FACE_UNDERSIDE matches no
// entry of the table, so it adds nothing here.
void CubeMeshBuilder::addCube(f32 x, f32 y, f32 z, video::SColor color,
                              CubeMeshBuffer& mesh, u32 faces)
{
    const f32 h = cubeSize * 0.5f;
    // clear leaves the old box standing, so the first cube restarts it at its own centre. Size 1
    // at (2, 3, 4) then gives 1.5 to 2.5, 2.5 to 3.5 and 3.5 to 4.5.
    if (mesh.primitiveCount == 0)
        mesh.boundingBox.reset(x, y, z);
    mesh.boundingBox.addInternalPoint(x + h, y + h, z + h);
    mesh.boundingBox.addInternalPoint(x - h, y - h, z - h);

    for (const CubeFaceShape& face : kCubeFaces)
    {
        if (!(faces & face.bit))
            continue;
        const core::vector3df normal(face.normal[0], face.normal[1], face.normal[2]);
        for (const s8* c : face.corner)
            mesh.vertexBuffer->push_back(video::S3DVertex(
                core::vector3df(x + c[0] * h, y + c[1] * h, z + c[2] * h),
                normal, color, core::vector2df(0, 0)));
        // vertexCount still names this face's first corner, so it may be raised only afterwards: a
        // top face begun at vertex 4 gets 4, 6, 7, 4, 7, 5.
        for (u32 i : face.index)
            mesh.indexBuffer->push_back(mesh.vertexCount + i);
        mesh.vertexCount += 4;
        mesh.primitiveCount += 2;
    }
}
