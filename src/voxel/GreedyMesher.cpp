// addVolume and addSlice: a region of a volume becomes its visible faces,
// equal neighbours merged into runs along rows, identical runs in
// consecutive rows stacked into rectangles, one quad per rectangle.

#include "voxel/CubeMesh.h"
#include "voxel/GreedyMesher.h"

#include <cstring>

using namespace irr;

SliceRecord* sliceMask = nullptr;
u32 sliceMaskCapacity = 0;

void prepareSliceMask()
{
    reserveSliceMask(1024);
}

void reserveSliceMask(u32 cellCount)
{
    if (cellCount <= sliceMaskCapacity)
        return;
    SliceRecord* grown = new SliceRecord[cellCount];
    std::memset(grown, 0, sizeof(SliceRecord) * cellCount);
    delete[] sliceMask;
    sliceMask = grown;
    sliceMaskCapacity = cellCount;
}

namespace {

const video::SColor kBlack(0xFF000000);

// How a slice maps onto the volume for one face direction: mask column c,
// row r and slice s step along these volume axes (0 = x, 1 = y, 2 = z).
struct SliceAxes
{
    int column, row, slice;
    int normalAxis;  // the axis the face looks along
    int normalSign;  // +1 or -1
};

SliceAxes axesOf(CubeFace direction)
{
    switch (direction)
    {
    case FACE_TOP:   return {0, 2, 1, 1, +1};
    case FACE_FRONT: return {0, 1, 2, 2, -1};
    case FACE_BACK:  return {0, 1, 2, 2, +1};
    case FACE_LEFT:  return {2, 1, 0, 0, -1};
    default:         return {2, 1, 0, 0, +1}; // FACE_RIGHT
    }
}

} // namespace

void CubeMeshBuilder::addVolume(const core::vector3df& readOrigin,
                                const core::vector3df& worldOrigin,
                                const core::vector3di& regionSize,
                                const core::vector3di& volumeSize,
                                const u8* cells, const video::SColor* palette,
                                CubeMeshBuffer& mesh, u32 faces)
{
    core::vector3df origin = worldOrigin;
    if (centred)
    {
        origin.X -= regionSize.X * 0.5f;
        origin.Y -= regionSize.Y * 0.5f;
        origin.Z -= regionSize.Z * 0.5f;
    }
    const CubeFace order[5] = {FACE_TOP, FACE_FRONT, FACE_BACK, FACE_LEFT, FACE_RIGHT};
    for (CubeFace direction : order)
    {
        if (!(faces & direction))
            continue;
        const SliceAxes axes = axesOf(direction);
        const s32 slices = (&regionSize.X)[axes.slice];
        for (s32 s = 0; s < slices; ++s)
            addSlice(readOrigin, origin, regionSize, volumeSize, cells, palette, mesh, direction, s);
    }
    keepFrontSlice = false;
}

void CubeMeshBuilder::addSlice(const core::vector3df& readOrigin,
                               const core::vector3df& worldOrigin,
                               const core::vector3di& regionSize,
                               const core::vector3di& volumeSize,
                               const u8* cells, const video::SColor* palette,
                               CubeMeshBuffer& mesh, CubeFace direction, s32 s)
{
    const SliceAxes axes = axesOf(direction);
    const s32* region = &regionSize.X;
    const s32* size = &volumeSize.X;
    const s32 W = region[axes.column];
    const s32 H = region[axes.row];
    if (W <= 0 || H <= 0)
        return;
    reserveSliceMask(u32(W) * u32(H));

    const s32 read[3] = {s32(readOrigin.X), s32(readOrigin.Y), s32(readOrigin.Z)};
    const bool keepAll = direction == FACE_FRONT && keepFrontSlice && s == 0;

    // Pass 1: visibility and runs along each row.
    bool anyVisible = false;
    for (s32 r = 0; r < H; ++r)
    {
        s32 runStart = 0;
        u32 runValue = 0;
        for (s32 c = 0; c <= W; ++c)
        {
            u32 v = 0;
            if (c < W)
            {
                s32 p[3];
                p[axes.column] = read[axes.column] + c;
                p[axes.row] = read[axes.row] + r;
                p[axes.slice] = read[axes.slice] + s;
                v = cells[p[0] + size[0] * (p[2] + size[2] * p[1])];
                const s32 n = p[axes.normalAxis] + axes.normalSign;
                const bool onEdge = n < 0 || n >= size[axes.normalAxis];
                if (v != 0 && !onEdge && !keepAll)
                {
                    p[axes.normalAxis] = n;
                    if (cells[p[0] + size[0] * (p[2] + size[2] * p[1])] != 0)
                        v = 0;
                }
            }
            if (c == W || (c > 0 && v != runValue))
            {
                sliceMask[r * W + runStart] = {runValue, 1, u32(c - runStart)};
                for (s32 i = runStart + 1; i < c; ++i)
                    sliceMask[r * W + i] = {0, 0, 0};
                anyVisible |= runValue != 0;
                runStart = c;
            }
            runValue = v;
        }
    }
    if (!anyVisible)
        return;

    // Pass 2: stack identical runs of consecutive rows.
    for (s32 r = 0; r < H; ++r)
    {
        for (s32 c = 0; c < W;)
        {
            SliceRecord& record = sliceMask[r * W + c];
            if (record.width == 0)
            {
                ++c;
                continue;
            }
            for (s32 below = r + 1; below < H; ++below)
            {
                SliceRecord& next = sliceMask[below * W + c];
                if (next.value != record.value || next.width != record.width)
                    break;
                ++record.height;
                next.value = 0;
            }
            c += s32(record.width);
        }
    }

    // Pass 3: one quad per visible record, row by row.
    const f32 h = cubeSize * 0.5f;
    const f32 wx = worldOrigin.X, wy = worldOrigin.Y, wz = worldOrigin.Z;
    for (s32 r = 0; r < H; ++r)
    {
        for (s32 c = 0; c < W; ++c)
        {
            SliceRecord record = sliceMask[r * W + c];
            sliceMask[r * W + c] = {0, 0, 0};
            if (record.value == 0)
                continue;
            const f32 w = f32(record.width);
            const f32 t = f32(record.height);
            const f32 across = h + w - 1;  // far edge along the row
            const f32 up = h + t - 1;      // far edge along the stack
            core::vector3df q[4];
            core::vector3df normal;
            video::SColor base = palette[record.value - 1];
            f32 upperShade = 0, lowerShade = 0;
            switch (direction)
            {
            case FACE_TOP:
            {
                const core::vector3df centre(wx + c, wy + s, wz + r);
                q[0] = centre + core::vector3df(-h, h, -h);
                q[1] = centre + core::vector3df(across, h, -h);
                q[2] = centre + core::vector3df(-h, h, up);
                q[3] = centre + core::vector3df(across, h, up);
                normal.set(0, 1, 0);
                upperShade = lowerShade = (wy + s) * 0.03125f + 0.25f;
                break;
            }
            case FACE_FRONT:
            case FACE_BACK:
            {
                const f32 d = direction == FACE_FRONT ? -h : h;
                const core::vector3df centre(wx + c, wy + r, wz + s);
                q[0] = centre + core::vector3df(-h, up, d);
                q[1] = centre + core::vector3df(across, up, d);
                q[2] = centre + core::vector3df(-h, -h, d);
                q[3] = centre + core::vector3df(across, -h, d);
                normal.set(0, 0, direction == FACE_FRONT ? -1.f : 1.f);
                base = base.getInterpolated(kBlack, 0.9f);
                upperShade = (wy + r + t) * 0.03125f + 0.25f;
                lowerShade = (wy + r) * 0.03125f + 0.25f;
                break;
            }
            default: // FACE_LEFT, FACE_RIGHT
            {
                const f32 d = direction == FACE_LEFT ? -h : h;
                const core::vector3df centre(wx + s, wy + r, wz + c);
                q[0] = centre + core::vector3df(d, up, -h);
                q[1] = centre + core::vector3df(d, up, across);
                q[2] = centre + core::vector3df(d, -h, -h);
                q[3] = centre + core::vector3df(d, -h, across);
                normal.set(direction == FACE_LEFT ? -1.f : 1.f, 0, 0);
                base = base.getInterpolated(kBlack, 0.7f);
                upperShade = (wy + r + t) * 0.03125f + 0.25f;
                lowerShade = (wy + r) * 0.03125f + 0.25f;
                break;
            }
            }
            video::SColor upper = base, lower = base;
            if (heightShading)
            {
                upper = base.getInterpolated(kBlack, upperShade);
                lower = base.getInterpolated(kBlack, lowerShade);
            }
            const u32 first = mesh.vertexCount;
            for (int i = 0; i < 4; ++i)
                mesh.vertexBuffer->push_back(video::S3DVertex(q[i], normal, i < 2 ? upper : lower,
                                                              core::vector2df(0, 0)));
            const u32 order[6] = {0, 2, 3, 0, 3, 1};
            for (u32 i : order)
                mesh.indexBuffer->push_back(first + i);
            mesh.vertexCount += 4;
            mesh.primitiveCount += 2;
        }
    }
}
