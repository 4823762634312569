#pragma once
// The colour of a ray caster's hit in lit mode, by the shared rule of
// voxel/LightRule.h: the stored palette colour in the light of the face the
// ray came in through, that face's corner occlusion interpolated to the
// point the ray crossed it.

#include <irrlicht.h>

#include "voxel/LightRule.h"
#include "voxel/VoxelObject.h"

// Which face of cell (x, y, z) a ray from origin along direction enters
// through: the face whose plane it crosses last on its way in. The ray
// caster steps a whole cell at a time and may pass a corner of the cell in
// front unseen, so a face that open(axis, sign) calls hidden is passed over
// for the next latest one. axis and sign name the face (sign toward the
// ray's origin), fu and fv where the ray crosses its plane along the
// face's edge axes, each clamped to 0 .. 1.
struct EnteredFace
{
    int axis, sign;
    irr::f32 fu, fv;
};

template <class Open>
EnteredFace enteredFace(irr::s32 x, irr::s32 y, irr::s32 z, const irr::core::vector3df& origin,
                        const irr::core::vector3df& direction, const Open& open)
{
    const irr::f32 o[3] = {origin.X, origin.Y, origin.Z};
    const irr::f32 d[3] = {direction.X, direction.Y, direction.Z};
    const irr::s32 cell[3] = {x, y, z};
    // The planes' crossings, latest first.
    int order[3] = {0, 1, 2};
    irr::f32 t[3];
    for (int a = 0; a < 3; ++a)
        t[a] = d[a] == 0.0f ? -1e30f
                            : (irr::f32(cell[a]) + (d[a] > 0.0f ? 0.0f : 1.0f) - o[a]) / d[a];
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (t[order[j]] > t[order[i]])
            {
                const int swapped = order[i];
                order[i] = order[j];
                order[j] = swapped;
            }
    int axis = order[0];
    for (int i = 0; i < 3; ++i)
        if (d[order[i]] != 0.0f && open(order[i], d[order[i]] > 0.0f ? -1 : 1))
        {
            axis = order[i];
            break;
        }
    EnteredFace face{axis, d[axis] > 0.0f ? -1 : 1, 0.5f, 0.5f};
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const auto along = [&](int a) {
        const irr::f32 f = o[a] + d[a] * t[axis] - irr::f32(cell[a]);
        return f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    };
    face.fu = along(u);
    face.fv = along(v);
    return face;
}

// The lit colour of a hit on cell (x, y, z) of value; grid answers
// inside(x, y, z) and at(x, y, z), cells beyond it count as empty, and
// colours holds the stored palette (paletteSize entries; a value beyond
// them is white).
template <class Grid>
irr::u32 litHitColour(const Grid& grid, const VoxelObject& colours, irr::s32 x, irr::s32 y, irr::s32 z,
                      irr::u8 value, const irr::core::vector3df& origin,
                      const irr::core::vector3df& direction)
{
    const auto solid = [&grid](int cx, int cy, int cz) {
        return grid.inside(cx, cy, cz) && grid.at(cx, cy, cz) != 0;
    };
    const auto open = [&](int axis, int sign) {
        int front[3] = {x, y, z};
        front[axis] += sign;
        return !solid(front[0], front[1], front[2]);
    };
    const EnteredFace face = enteredFace(x, y, z, origin, direction, open);
    int light[4];
    faceCornerLights(solid, x, y, z, face.axis, face.sign, light);
    const irr::f32 level = lightOnFace(faceLightOnAxis(face.axis, face.sign), light, face.fu, face.fv);
    const irr::video::SColor stored = value <= colours.paletteSize ? colours.storedPalette[value - 1]
                                                                   : irr::video::SColor(0xFFFFFFFF);
    return litColour(stored, level).color;
}
