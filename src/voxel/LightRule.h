#pragma once
// The one rule of light that every renderer and exporter follows, so that
// polygon mode, the ray casters and the exported meshes shade alike.
//
// A lit face's colour is the stored palette colour (not lightened) times
// the light of its direction (the sun on the face plus the sky) times the
// occlusion of the point on the face: full at a corner with no solid cell
// around it, darker with each of the three cells that touch the corner in
// front of the face (side, side, corner).
//
// Faces and corners: a face of a cell has its normal along axis a (0 = x,
// 1 = y, 2 = z) pointing to sign +1 or -1. Its two edge axes are
// u = (a + 1) % 3 and v = (a + 2) % 3. Its corners are numbered
// 0 (-u, -v), 1 (+u, -v), 2 (+u, +v), 3 (-u, +v): once around the face.
// The cells that shade corner (du, dv), du and dv each -1 or +1, lie in the
// layer in front of the face (cell + normal): side one at + du along u,
// side two at + dv along v, the corner cell at both.

#include <irrlicht.h>

// How the demo lights its faces; L steps through them in this order.
enum class LightMode
{
    Flat,    // the specified look: direction and height darkening, lightened colours
    Lit,     // stored colours, corner occlusion and the sun
    Shadows, // lit, and shadowed from the sun where a renderer casts shadow rays
};

// The next mode L gives.
inline LightMode nextLightMode(LightMode mode)
{
    return mode == LightMode::Flat ? LightMode::Lit
           : mode == LightMode::Lit ? LightMode::Shadows
                                    : LightMode::Flat;
}

// The name the command line and README use: "flat", "lit", "shadows".
inline const char* lightModeName(LightMode mode)
{
    return mode == LightMode::Flat ? "flat" : mode == LightMode::Lit ? "lit" : "shadows";
}

// Light levels of a corner: 0 (both sides solid, or all three) to 3 (open).
const int kOpenCorner = 3;

// The usual four levels: two solid sides close the corner whatever the
// corner cell holds; otherwise every solid cell takes one level away.
inline int cornerLight(bool side1, bool side2, bool corner)
{
    if (side1 && side2)
        return 0;
    return kOpenCorner - int(side1) - int(side2) - int(corner);
}

// How bright a corner of each level is.
const irr::f32 kCornerBrightness[4] = {0.5f, 0.67f, 0.84f, 1.0f};

// The afternoon sun: the direction toward it, up, to the right (+x) and
// toward the viewer (-z), of length 1 (0.3, 0.8, -0.5 divided by the
// square root of 0.98).
const irr::f32 kAfternoonSunX = 0.30304576f;
const irr::f32 kAfternoonSunY = 0.80812204f;
const irr::f32 kAfternoonSunZ = -0.50507627f;

// The sky lights every face by this much, so that no face is black; the sun
// adds the rest, by the cosine of its angle to the face (Lambert).
const irr::f32 kSkyLight = 0.4f;
const irr::f32 kSunLight = 1.0f - kSkyLight;

// The sun and sky on a face whose outward normal is (nx, ny, nz), a unit
// vector along one axis for a cell's face.
inline irr::f32 faceLight(irr::s32 nx, irr::s32 ny, irr::s32 nz)
{
    const irr::f32 cosine = irr::f32(nx) * kAfternoonSunX + irr::f32(ny) * kAfternoonSunY +
                            irr::f32(nz) * kAfternoonSunZ;
    return kSkyLight + kSunLight * (cosine > 0.0f ? cosine : 0.0f);
}

// The same for a face along axis (0 x, 1 y, 2 z) facing sign +1 or -1.
inline irr::f32 faceLightOnAxis(int axis, int sign)
{
    return faceLight(axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0);
}

// The lit colour: each colour channel of stored times light (0 to 1),
// rounded to the nearest; alpha stays.
inline irr::video::SColor litColour(irr::video::SColor stored, irr::f32 light)
{
    const auto channel = [light](irr::u32 c) { return irr::u32(irr::f32(c) * light + 0.5f); };
    return irr::video::SColor(stored.getAlpha(), channel(stored.getRed()),
                              channel(stored.getGreen()), channel(stored.getBlue()));
}

// The light at a point (fu, fv), each 0 to 1 along the edge axes, of a face
// with light faceLevel and corner levels light[0..3] (numbered as above):
// the corner brightness interpolated bilinearly across the face.
inline irr::f32 lightOnFace(irr::f32 faceLevel, const int light[4], irr::f32 fu, irr::f32 fv)
{
    const irr::f32 low = kCornerBrightness[light[0]] * (1.0f - fu) + kCornerBrightness[light[1]] * fu;
    const irr::f32 high = kCornerBrightness[light[3]] * (1.0f - fu) + kCornerBrightness[light[2]] * fu;
    return faceLevel * (low * (1.0f - fv) + high * fv);
}

// A quad with corners 0, 1, 2, 3 once around is two triangles split along
// the diagonal 0-2, or, flipped, along 1-3. The split runs between the
// pair of corners whose levels add up to more, so that one dark corner
// darkens only its own triangle instead of a streak along the diagonal.
inline bool splitAlongOneThree(const int light[4])
{
    return light[1] + light[3] > light[0] + light[2];
}

// The four corner levels of the face along axis facing sign of cell
// (x, y, z); solid(x, y, z) says whether a cell is solid (and answers for
// cells outside the volume, as empty or as the caller's border decides).
template <class Solid>
void faceCornerLights(const Solid& solid, int x, int y, int z, int axis, int sign, int light[4])
{
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    int front[3] = {x, y, z};
    front[axis] += sign;
    static const int du[4] = {-1, 1, 1, -1};
    static const int dv[4] = {-1, -1, 1, 1};
    for (int corner = 0; corner < 4; ++corner)
    {
        int side1[3] = {front[0], front[1], front[2]};
        int side2[3] = {front[0], front[1], front[2]};
        side1[u] += du[corner];
        side2[v] += dv[corner];
        int diagonal[3] = {side1[0], side1[1], side1[2]};
        diagonal[v] += dv[corner];
        light[corner] = cornerLight(solid(side1[0], side1[1], side1[2]),
                                    solid(side2[0], side2[1], side2[2]),
                                    solid(diagonal[0], diagonal[1], diagonal[2]));
    }
}
