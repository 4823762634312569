/*
 * Turns a box of voxel cells into coloured quads, one face direction and one layer at a time.
 * referenceAddVolume settles the world origin and calls slice for the layers of the requested
 * directions; slice builds a mask of visible cell values, merges equal neighbours into rectangles
 * and hands these to emit, which appends vertices and indices to the mesh. The axes chosen in
 * cellOf, slice and emit must agree, or quads land on the wrong cells. No state passes from one
 * slice to the next except the growing mesh, and no downward faces are made.
 */
#include "ReferenceMesher.h"

#include <initializer_list>
#include <vector>

using namespace irr;

namespace {

// One rectangle, stored at the mask cell where its run starts. Value 0 means nothing to draw;
// width 0 marks a cell inside a run that began further left.
struct Record
{
    u32 value = 0;
    u32 height = 0;
    u32 width = 0;
};

const video::SColor kBlack(0xFF000000);

// The volume cell of mask cell (c, r) of slice s, region-relative.
core::vector3di cellOf(u32 face, s32 c, s32 r, s32 s)
{
    switch (face)
    {
    case FACE_TOP: return {c, s, r};
    case FACE_FRONT:
    case FACE_BACK: return {c, r, s};
    default: return {s, r, c};  // left, right
    }
}

// The step from a cell to the neighbour that can hide this face; front looks toward lower z.
core::vector3di outward(u32 face)
{
    switch (face)
    {
    case FACE_TOP: return {0, 1, 0};
    case FACE_FRONT: return {0, 0, -1};
    case FACE_BACK: return {0, 0, 1};
    case FACE_LEFT: return {-1, 0, 0};
    default: return {1, 0, 0};
    }
}

// Appends one rectangle whose first cell is (c, r) of slice s. Cell centres lie one unit apart
// whatever cubeSize is, so a width of 3 with cubeSize 1 runs from -0.5 to 0.5 + 3 - 1 = 2.5 around
// the first cell's centre.
void emit(const ReferenceSettings& settings, u32 face, const core::vector3df& world, s32 c, s32 r,
          s32 s, const Record& record, video::SColor colour, CubeMeshBuffer& mesh)
{
    const f32 h = settings.cubeSize * 0.5f;
    const f32 w = f32(record.width), t = f32(record.height);
    const f32 wx = world.X, wy = world.Y, wz = world.Z;
    core::vector3df centre, q[4], normal;
    switch (face)
    {
    case FACE_TOP:
        centre.set(wx + c, wy + s, wz + r);
        q[0].set(-h, h, -h);
        q[1].set(h + w - 1, h, -h);
        q[2].set(-h, h, h + t - 1);
        q[3].set(h + w - 1, h, h + t - 1);
        normal.set(0, 1, 0);
        break;
    case FACE_FRONT:
        centre.set(wx + c, wy + r, wz + s);
        q[0].set(-h, h + t - 1, -h);
        q[1].set(h + w - 1, h + t - 1, -h);
        q[2].set(-h, -h, -h);
        q[3].set(h + w - 1, -h, -h);
        normal.set(0, 0, -1);
        break;
    case FACE_BACK:
        centre.set(wx + c, wy + r, wz + s);
        q[0].set(-h, h + t - 1, h);
        q[1].set(h + w - 1, h + t - 1, h);
        q[2].set(-h, -h, h);
        q[3].set(h + w - 1, -h, h);
        normal.set(0, 0, 1);
        break;
    case FACE_LEFT:
        centre.set(wx + s, wy + r, wz + c);
        q[0].set(-h, h + t - 1, -h);
        q[1].set(-h, h + t - 1, h + w - 1);
        q[2].set(-h, -h, -h);
        q[3].set(-h, -h, h + w - 1);
        normal.set(-1, 0, 0);
        break;
    default:
        centre.set(wx + s, wy + r, wz + c);
        q[0].set(h, h + t - 1, -h);
        q[1].set(h, h + t - 1, h + w - 1);
        q[2].set(h, -h, -h);
        q[3].set(h, -h, h + w - 1);
        normal.set(1, 0, 0);
        break;
    }

    video::SColor upper, lower;
    if (face == FACE_TOP)
    {
        upper = lower = colour;
        // getInterpolated's factor is the share of the colour kept against black: 0.25 at height
        // 0, full colour from height 24 up, since 24 * 0.03125 + 0.25 = 1.
        if (settings.heightShading)
            upper = lower = colour.getInterpolated(kBlack, (wy + s) * 0.03125f + 0.25f);
    }
    else
    {
        const bool frontOrBack = face == FACE_FRONT || face == FACE_BACK;
        const video::SColor base = colour.getInterpolated(kBlack, frontOrBack ? 0.9f : 0.7f);
        upper = lower = base;
        if (settings.heightShading)
        {
            // A side face is shaded by the heights of its top and bottom edges, so a stacked
            // rectangle fades over its whole height; corners 0 and 1 must stay the upper ones.
            upper = base.getInterpolated(kBlack, (wy + r + t) * 0.03125f + 0.25f);
            lower = base.getInterpolated(kBlack, (wy + r) * 0.03125f + 0.25f);
        }
    }

    // Indices are offset by vertexCount, so it has to match the vertices already in the buffer on
    // entry.
    const u32 first = mesh.vertexCount;
    for (int i = 0; i < 4; ++i)
        mesh.vertexBuffer->push_back(
            video::S3DVertex(centre + q[i], normal, i < 2 ? upper : lower, core::vector2df(0, 0)));
    // Both triangles wound outward: corners 0 2 3 and 0 3 1 where they run
    // round the normal that way, else the same triangles with their last
    // two vertices swapped.
    const bool outward = (q[2] - q[0]).crossProduct(q[3] - q[0]).dotProduct(normal) > 0;
    // Top, back and left faces come out straight; front and right come out swapped.
    const std::initializer_list<u32> straight = {0u, 2u, 3u, 0u, 3u, 1u};
    const std::initializer_list<u32> swapped = {0u, 3u, 2u, 0u, 1u, 3u};
    for (u32 i : outward ? straight : swapped)
        mesh.indexBuffer->push_back(first + i);
    mesh.vertexCount += 4;
    mesh.primitiveCount += 2;
}

void slice(const ReferenceSettings& settings, const TinyVolume& volume,
           const core::vector3di& read, const core::vector3df& world,
           const core::vector3di& region, u32 face, s32 s, CubeMeshBuffer& mesh)
{
    const s32 W = face == FACE_LEFT || face == FACE_RIGHT ? region.Z : region.X;
    const s32 H = face == FACE_TOP ? region.Z : region.Y;
    std::vector<Record> mask(size_t(W) * H);

    // Pass 1: visibility and runs.
    bool anyVisible = false;
    std::vector<u32> values(W);
    for (s32 r = 0; r < H; ++r)
    {
        for (s32 c = 0; c < W; ++c)
        {
            const core::vector3di cell = read + cellOf(face, c, r, s);
            const core::vector3di next = cell + outward(face);
            u32 v = volume.at(cell.X, cell.Y, cell.Z);
            // The bounds are the volume's, not the region's: a solid cell just outside the region
            // still hides a face on its border. Testing onEdge first also keeps the lookup below
            // inside the volume.
            const bool onEdge = next.X < 0 || next.Y < 0 || next.Z < 0 || next.X >= volume.sizeX ||
                                next.Y >= volume.sizeY || next.Z >= volume.sizeZ;
            // Keeps front faces of the region's first slice even where a solid cell stands before
            // them.
            const bool keep = face == FACE_FRONT && settings.keepFrontSlice && s == 0;
            if (!onEdge && !keep && volume.at(next.X, next.Y, next.Z) != 0)
                v = 0;
            values[c] = v;
        }
        for (s32 c = 0; c < W;)
        {
            s32 end = c + 1;
            while (end < W && values[end] == values[c])
                ++end;
            // Values 2 2 0 2 leave records of width 2, 1 and 1 at columns 0, 2 and 3; column 1
            // keeps width 0.
            mask[size_t(r) * W + c] = Record{values[c], 1, u32(end - c)};
            anyVisible = anyVisible || values[c] != 0;
            c = end;
        }
    }
    if (!anyVisible)
        return;

    // Pass 2: stacking.
    for (s32 r = 0; r < H; ++r)
    {
        for (s32 c = 0; c < W;)
        {
            Record& record = mask[size_t(r) * W + c];
            if (record.width == 0)
            {
                ++c;
                continue;
            }
            for (s32 below = r + 1; below < H; ++below)
            {
                Record& next = mask[size_t(below) * W + c];
                // Only a run with the same start, value and width joins, so the result stays a
                // rectangle.
                if (next.value != record.value || next.width != record.width)
                    break;
                ++record.height;
                // Clearing the value stops the absorbed run from being drawn again; its width must
                // stay, as the walk along that row steps by it.
                next = Record{0, record.height, record.width};
            }
            c += s32(record.width);
        }
    }

    // Pass 3: emission.
    for (s32 r = 0; r < H; ++r)
        for (s32 c = 0; c < W; ++c)
        {
            const Record record = mask[size_t(r) * W + c];
            if (record.value == 0)
                continue;
            // Value 0 is empty, so value 1 is palette entry 0.
            const video::SColor colour = record.value <= volume.palette.size()
                                             ? volume.palette[record.value - 1]
                                             : video::SColor(0xFFFFFFFF);
            emit(settings, face, world, c, r, s, record, colour, mesh);
        }
}

} // namespace

void referenceAddVolume(const ReferenceSettings& settings, const TinyVolume& volume,
                        const core::vector3di& readOrigin, const core::vector3df& worldOrigin,
                        const core::vector3di& regionSize, u32 faces, CubeMeshBuffer& mesh)
{
    core::vector3df world = worldOrigin;
    if (settings.centred)
    {
        // Moves the first cell's centre back by half the region, 2 units for a size of 4. The Y
        // shift also changes height shading, which reads world.Y.
        world.X -= regionSize.X * 0.5f;
        world.Y -= regionSize.Y * 0.5f;
        world.Z -= regionSize.Z * 0.5f;
    }
    for (u32 face : {FACE_TOP, FACE_FRONT, FACE_BACK, FACE_LEFT, FACE_RIGHT})
    {
        if (!(faces & face))
            continue;
        // Layers are counted along the face's normal.
        const s32 slices = face == FACE_TOP ? regionSize.Y
                           : face == FACE_FRONT || face == FACE_BACK ? regionSize.Z
                                                                     : regionSize.X;
        for (s32 s = 0; s < slices; ++s)
            slice(settings, volume, readOrigin, world, regionSize, face, s, mesh);
    }
}
