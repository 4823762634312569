#include "voxel/LitQuads.h"

#include <cmath>

#include "voxel/LightRule.h"

using namespace irr;

namespace {

// One mesher quad: the face direction (axis and sign), the plane it lies
// in and the rectangle of cells it covers along the rule's edge axes
// u = (axis + 1) % 3 and v = (axis + 2) % 3.
struct QuadPlace
{
    int axis, sign;
    s32 plane;          // the face's coordinate along axis
    s32 u0, u1, v0, v1; // the rectangle, ends excluded
};

QuadPlace placeOf(const video::S3DVertex* quad)
{
    QuadPlace place;
    const f32 normal[3] = {quad[0].Normal.X, quad[0].Normal.Y, quad[0].Normal.Z};
    place.axis = std::fabs(normal[0]) > 0.5f ? 0 : std::fabs(normal[1]) > 0.5f ? 1 : 2;
    place.sign = normal[place.axis] > 0 ? 1 : -1;
    const int u = (place.axis + 1) % 3, v = (place.axis + 2) % 3;
    s32 low[3], high[3];
    for (int a = 0; a < 3; ++a)
    {
        low[a] = high[a] = s32(std::lround((&quad[0].Pos.X)[a]));
        for (int corner = 1; corner < 4; ++corner)
        {
            const s32 at = s32(std::lround((&quad[corner].Pos.X)[a]));
            low[a] = at < low[a] ? at : low[a];
            high[a] = at > high[a] ? at : high[a];
        }
    }
    place.plane = low[place.axis];
    place.u0 = low[u];
    place.u1 = high[u];
    place.v0 = low[v];
    place.v1 = high[v];
    return place;
}

// The corner levels of one cell face, packed two bits each, so that equal
// packs mean equal shading.
u32 packLevels(const int light[4])
{
    return u32(light[0]) | u32(light[1]) << 2 | u32(light[2]) << 4 | u32(light[3]) << 6;
}

void unpackLevels(u32 pack, int light[4])
{
    for (int corner = 0; corner < 4; ++corner)
        light[corner] = int((pack >> (2 * corner)) & 3);
}

// A rectangle of cells along u and v (ends excluded) and its corner levels.
struct LitPiece
{
    s32 u0, u1, v0, v1;
    u32 levels;
};

// The lit colour of each corner and the two triangles of a piece.
void appendPiece(const QuadPlace& place, const LitPiece& piece, video::SColor stored, MeshArrays& out)
{
    const int u = (place.axis + 1) % 3, v = (place.axis + 2) % 3;
    int light[4];
    unpackLevels(piece.levels, light);
    const f32 faceLevel = faceLightOnAxis(place.axis, place.sign);
    const s32 cornerU[4] = {piece.u0, piece.u1, piece.u1, piece.u0};
    const s32 cornerV[4] = {piece.v0, piece.v0, piece.v1, piece.v1};
    const u32 first = u32(out.vertexCount());
    for (int corner = 0; corner < 4; ++corner)
    {
        f32 position[3];
        position[place.axis] = f32(place.plane);
        position[u] = f32(cornerU[corner]);
        position[v] = f32(cornerV[corner]);
        out.positions.insert(out.positions.end(), position, position + 3);
        const video::SColor lit = litColour(stored, faceLevel * kCornerBrightness[light[corner]]);
        out.colours.insert(out.colours.end(), {u8(lit.getRed()), u8(lit.getGreen()), u8(lit.getBlue()),
                                               u8(lit.getAlpha())});
    }
    // Corners 0, 1, 2, 3 run from +u to +v, counter-clockwise about u x v,
    // which is +axis: so they face out on a + face and are reversed on a -
    // face.
    static const u32 alongZeroTwo[6] = {0, 1, 2, 0, 2, 3};
    static const u32 alongOneThree[6] = {0, 1, 3, 1, 2, 3};
    const u32* order = splitAlongOneThree(light) ? alongOneThree : alongZeroTwo;
    for (int t = 0; t < 6; t += 3)
    {
        const int second = place.sign > 0 ? 1 : 2, third = place.sign > 0 ? 2 : 1;
        out.indices.insert(out.indices.end(), {first + order[t], first + order[t + second], first + order[t + third]});
    }
}

// The rectangles of equal levels in a width by height table (row by row),
// greedily: from the first cell not yet taken, as wide as its row's equal
// levels go, then down as many rows as match over that whole width.
std::vector<LitPiece> mergeEqualLevels(const std::vector<u32>& levels, std::vector<u8>& taken, s32 width,
                                       s32 height)
{
    std::vector<LitPiece> pieces;
    const auto at = [width](s32 column, s32 row) { return size_t(row) * size_t(width) + size_t(column); };
    const auto free = [&](s32 column, s32 row, u32 pack) {
        return !taken[at(column, row)] && levels[at(column, row)] == pack;
    };
    const auto rowFree = [&](s32 column, s32 row, s32 w, u32 pack) {
        for (s32 k = 0; k < w; ++k)
            if (!free(column + k, row, pack))
                return false;
        return true;
    };
    for (s32 row = 0; row < height; ++row)
        for (s32 column = 0; column < width; ++column)
        {
            if (taken[at(column, row)])
                continue;
            const u32 pack = levels[at(column, row)];
            s32 w = 1;
            while (column + w < width && free(column + w, row, pack))
                ++w;
            s32 h = 1;
            while (row + h < height && rowFree(column, row + h, w, pack))
                ++h;
            for (s32 r = 0; r < h; ++r)
                for (s32 k = 0; k < w; ++k)
                    taken[at(column + k, row + r)] = 1;
            pieces.push_back({column, column + w, row, row + h, pack});
        }
    return pieces;
}

// The corner levels of every cell face the quad covers, row by row along
// v; and the stored colour of its cells (all of one value).
template <class Solid>
void readQuadCells(const PlainVolume& volume, const Solid& solid, const QuadPlace& place,
                   std::vector<u32>& levels, video::SColor& stored)
{
    const int u = (place.axis + 1) % 3, v = (place.axis + 2) % 3;
    const s32 width = place.u1 - place.u0, height = place.v1 - place.v0;
    // The solid cell behind the face: below the plane on a + face.
    int cell[3];
    cell[place.axis] = place.sign > 0 ? place.plane - 1 : place.plane;
    levels.assign(size_t(width) * size_t(height), 0);
    for (s32 row = 0; row < height; ++row)
        for (s32 column = 0; column < width; ++column)
        {
            cell[u] = place.u0 + column;
            cell[v] = place.v0 + row;
            int light[4];
            faceCornerLights(solid, cell[0], cell[1], cell[2], place.axis, place.sign, light);
            levels[size_t(row) * size_t(width) + size_t(column)] = packLevels(light);
        }
    const u8 value = volume.at(cell[0], cell[1], cell[2]);
    stored = value <= volume.palette.size() ? volume.palette[value - 1u] : video::SColor(255, 255, 255, 255);
}

} // namespace

void appendLitQuads(const PlainVolume& volume, const CubeMeshBuffer& mesh, MeshArrays& out)
{
    const auto solid = [&volume](int x, int y, int z) {
        return volume.inside(x, y, z) && volume.at(x, y, z) != 0;
    };
    const video::S3DVertex* vertices = static_cast<const video::S3DVertex*>(mesh.vertexBuffer->pointer());
    std::vector<u32> levels;
    std::vector<u8> taken;
    for (u32 q = 0; q + 4 <= mesh.vertexCount; q += 4)
    {
        const QuadPlace place = placeOf(vertices + q);
        video::SColor stored;
        readQuadCells(volume, solid, place, levels, stored);
        taken.assign(levels.size(), 0);
        for (const LitPiece& piece : mergeEqualLevels(levels, taken, place.u1 - place.u0, place.v1 - place.v0))
            appendPiece(place, {place.u0 + piece.u0, place.u0 + piece.u1, place.v0 + piece.v0,
                                place.v0 + piece.v1, piece.levels},
                        stored, out);
    }
}
