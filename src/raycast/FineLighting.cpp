/*
 * Turns a traced hit into its lit colour. prepare notes the frame's scene and the box around its
 * models, and has to come first, since colourOf and sunBlocked only read what it stored. colourOf
 * combines the stored colour, the face's light and its corner occlusion, and with shadows on asks
 * sunBlocked about the way to the sun. That test goes from cheap to costly: the terrain first,
 * then the common box, then each model's own box and cells.
 */
#include "raycast/FineLighting.h"

#include <algorithm>
#include <limits>

#include "voxel/LightRule.h"

using namespace irr;

namespace {

const u32 kOpaque = 0xFF000000u;

// How far off the face a shadow ray starts, in cells: enough to leave the
// cell hit whatever the rounding of the hit's distance.
const f32 kShadowLift = 1.0f / 64.0f;

const core::vector3df kTowardSun(kAfternoonSunX, kAfternoonSunY, kAfternoonSunZ);

// The part tMin .. of a ray from origin along direction inside box; false
// when none of it is.
bool enterBox(const core::aabbox3df& box, const core::vector3df& origin,
              const core::vector3df& direction, f32& tMin, f32& tMax)
{
    const f32 o[3] = {origin.X, origin.Y, origin.Z};
    const f32 d[3] = {direction.X, direction.Y, direction.Z};
    const f32 low[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
    const f32 high[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
    for (s32 a = 0; a < 3; ++a)
    {
        if (d[a] == 0.0f)
        {
            // Such a ray never crosses this axis's faces, and dividing by its 0 would give no
            // usable distance.
            if (o[a] < low[a] || o[a] > high[a])
                return false;
            continue;
        }
        const f32 nearFace = (low[a] - o[a]) / d[a], farFace = (high[a] - o[a]) / d[a];
        // A ray running down the axis meets the high face first, hence the min and max: from 10
        // along -1, a box from 2 to 5 gives 8 and 5, so it is inside from 5 to 8.
        tMin = std::max(tMin, std::min(nearFace, farFace));
        tMax = std::min(tMax, std::max(nearFace, farFace));
    }
    return tMin <= tMax;
}

const OccupancyLevel& levelOf(const OccupancyLevel* level)
{
    static const OccupancyLevel none;
    return level ? *level : none;
}

bool terrainBlocks(const FineTerrain& terrain, const core::vector3df& from)
{
    if (!terrain.grid.cells)
        return false;
    const core::vector3df start(from.X - f32(terrain.gridOrigin[0]), from.Y - f32(terrain.gridOrigin[1]),
                                from.Z - f32(terrain.gridOrigin[2]));
    return walkGridSkipping(terrain.grid, levelOf(terrain.level), terrain.window, start, kTowardSun).hit;
}

bool modelBlocks(const FineVolume& model, const core::vector3df& from)
{
    // Starting at 0 leaves out a box that lies wholly behind the point.
    f32 t0 = 0.0f, t1 = std::numeric_limits<f32>::max();
    if (!enterBox(model.shownBox, from, kTowardSun, t0, t1))
        return false;
    // The start is a point and takes the matrix's translation; the direction must not.
    core::vector3df start = from + kTowardSun * t0, turned = kTowardSun;
    model.worldToCells.transformVect(start);
    model.worldToCells.rotateVect(turned);
    const GridHit walk = walkGridSkipping(model.grid, levelOf(model.level), start, turned);
    // The walk counts from the entry into the box, so t0 is added back. Cells past t1 lie outside
    // the shown box and cast no shadow.
    return walk.hit && t0 + walk.distance <= t1;
}

} // namespace

void FineLighting::prepare(const FineScene& traced)
{
    scene = &traced;
    shadows = traced.light == LightMode::Shadows;
    const s32 count = std::min(traced.modelCount, kFineModelSlots);
    // The first box replaces last frame's instead of being added to it, so the union never holds
    // models from earlier frames.
    for (s32 m = 0; m < count; ++m)
        if (m == 0)
            modelsBox = traced.models[m].shownBox;
        else
            modelsBox.addInternalBox(traced.models[m].shownBox);
}

bool FineLighting::sunBlocked(const core::vector3df& from) const
{
    if (terrainBlocks(scene->terrain, from))
        return true;
    f32 t0 = 0.0f, t1 = std::numeric_limits<f32>::max();
    const s32 count = std::min(scene->modelCount, kFineModelSlots);
    // Without models modelsBox is not set by prepare, so the count is tested before the box.
    if (count == 0 || !enterBox(modelsBox, from, kTowardSun, t0, t1))
        return false;
    for (s32 m = 0; m < count; ++m)
        if (modelBlocks(scene->models[m], from))
            return true;
    return false;
}

u32 FineLighting::colourOf(const GridView& grid, const FinePalette& palette, s32 x, s32 y, s32 z,
                           u8 value, FineLitFace face, const core::vector3df& pointInCells,
                           const core::vector3df& worldPoint, const core::vector3df& worldNormal) const
{
    // Value 1 reads colours[0]; a value of 0 or beyond the palette shows white.
    const video::SColor stored = value >= 1 && palette.colours && value <= palette.size
                                     ? palette.colours[value - 1]
                                     : video::SColor(0xFFFFFFFFu);
    if (face.sign == 0)  // seen from inside: the light of a top, nothing around
        return litColour(stored, faceLightOnAxis(1, 1)).color | kOpaque;

    const auto solid = [&grid](int cx, int cy, int cz) {
        return grid.inside(cx, cy, cz) && grid.at(cx, cy, cz) != 0;
    };
    int corners[4];
    faceCornerLights(solid, x, y, z, face.axis, face.sign, corners);
    const f32 p[3] = {pointInCells.X, pointInCells.Y, pointInCells.Z};
    const s32 cell[3] = {x, y, z};
    const auto along = [&](int a) {
        const f32 f = p[a] - f32(cell[a]);
        // Rounding can put the point just outside its cell, and the corner weights must stay
        // within 0 to 1.
        return f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    };
    // The two axes across the face, in cyclic order: for a top (axis 1) u is z and v is x.
    const int u = (face.axis + 1) % 3, v = (face.axis + 2) % 3;
    f32 faceLevel = faceLightOnAxis(face.axis, face.sign);
    // A face the sun does not reach has the sky alone already.
    if (shadows && faceLevel > kSkyLight && sunBlocked(worldPoint + worldNormal * kShadowLift))
        faceLevel = kSkyLight;
    return litColour(stored, lightOnFace(faceLevel, corners, along(u), along(v))).color | kOpaque;
}
