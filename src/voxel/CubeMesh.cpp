#include "voxel/CubeMesh.h"
#include "voxel/GreedyMesher.h"

using namespace irr;

CubeMeshBuffer::CubeMeshBuffer()
    : primitiveCount(0), vertexCount(0)
{
    indexBuffer = new scene::CIndexBuffer(video::EIT_32BIT);
    vertexBuffer = new scene::CVertexBuffer(video::EVT_STANDARD);
}

CubeMeshBuffer::~CubeMeshBuffer()
{
    delete indexBuffer;
    delete vertexBuffer;
}

void CubeMeshBuffer::clear()
{
    primitiveCount = 0;
    indexBuffer->set_used(0);
    vertexCount = 0;
    vertexBuffer->set_used(0);
}

void CubeMeshBuffer::draw(video::IVideoDriver* driver)
{
    if (primitiveCount == 0)
        return;
    driver->drawVertexPrimitiveList(vertexBuffer->pointer(), vertexCount,
                                    indexBuffer->pointer(), primitiveCount,
                                    video::EVT_STANDARD, scene::EPT_TRIANGLES,
                                    indexBuffer->getType());
}

CubeMeshBuilder::CubeMeshBuilder()
    : cubeSize(1.0f), centred(false), keepFrontSlice(false), heightShading(false)
{
    prepareSliceMask();
}

namespace {

// One face of a cube: corner signs of q0..q3, index order, outward normal.
struct CubeFaceShape
{
    u32 bit;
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

void CubeMeshBuilder::addCube(f32 x, f32 y, f32 z, video::SColor color,
                              CubeMeshBuffer& mesh, u32 faces)
{
    const f32 h = cubeSize * 0.5f;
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
        for (u32 i : face.index)
            mesh.indexBuffer->push_back(mesh.vertexCount + i);
        mesh.vertexCount += 4;
        mesh.primitiveCount += 2;
    }
}
