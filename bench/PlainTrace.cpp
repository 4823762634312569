#include "PlainTrace.h"

#include <cstring>

#include "raycast/GridWalk.h"
#include "raycast/HitShading.h"
#include "voxel/CubeMesh.h"

using namespace irr;

namespace {

// The open face the walk came in through, as the ray caster's face bits:
// the front darkens most, a side less, the top not at all.
s32 faceFlagsOf(const GridHit& hit)
{
    if (hit.normalZ < 0)
        return FACE_FRONT;
    if (hit.normalX != 0)
        return FACE_LEFT;
    return FACE_TOP;
}

// The ray caster's write pattern (see VoxelRaycaster.h).
void paint(u32* pixels, const VoxelRay& ray, u32 colour)
{
    u32* anchor = pixels + ray.pixelIndex;
    anchor[0] = colour;
    if (ray.row < 2)
        return;
    const s32 left = ray.column > 64 ? 2 : 0;
    const s32 right = ray.column == 64 ? 1 : kTextureSide + 1;
    anchor[left] = colour;
    anchor[right] = colour;
    anchor[kTextureSide + left] = colour;
    anchor[kTextureSide + right] = colour;
}

// The plain way of shading a hit: its palette colour by the face it shows,
// darkened with distance and lightened with height as the ray caster does.
struct PlainShading
{
    GridView grid;
    FaceShades shades;
    f32 heightShade;

    u32 colour(u8 value, s32 faceFlags, f32 distance, f32 height)
    {
        const u32 lit = shades.colour(value, faceFlags);
        const f32 brightness = 1.2f - 0.0075f * distance + heightShade * height + 0.25f;
        return brightness < 1.0f ? darkenTowardBlack(lit, brightness) : lit;
    }
};

// Clears pixels, then paints each ray of raycaster's table with an entry
// step in the colour walk(ray, shading, counts) gives it (0 for a miss).
template <class Walk>
PlainTraceCounts paintEachRay(const VoxelRaycaster& raycaster, u32* pixels, Walk walk)
{
    std::memset(pixels, 0, sizeof(u32) * kTextureSide * kTextureSide);
    const VoxelObject& volume = *raycaster.grid;
    PlainShading shading{GridView::of(volume), FaceShades(volume),
                       0.035f * f32(kGridSizeY) / f32(volume.sizeY)};
    PlainTraceCounts counts;
    const s32 count = raycaster.raysWide * raycaster.raysHigh;
    for (s32 i = 0; i < count; ++i)
    {
        const VoxelRay& ray = raycaster.rays[i];
        u32 colour = 0;
        if (ray.entryStep != 0)
        {
            ++counts.rays;
            colour = walk(ray, shading, counts);
        }
        paint(pixels, ray, colour);
    }
    return counts;
}

} // namespace

PlainTraceCounts plainTraceToTexture(const VoxelRaycaster& raycaster, u32* pixels)
{
    return paintEachRay(raycaster, pixels, [](const VoxelRay& ray, PlainShading& shading, PlainTraceCounts& counts) {
        const GridHit hit = walkGrid(shading.grid, ray.origin, ray.direction);
        counts.steps += hit.steps;
        if (!hit.hit)
            return u32(0);
        const f32 height = ray.origin.Y + ray.direction.Y * hit.distance;
        return shading.colour(shading.grid.at(hit.x, hit.y, hit.z), faceFlagsOf(hit), hit.distance, height);
    });
}

PlainTraceCounts plainMarchToTexture(const VoxelRaycaster& raycaster, u32* pixels)
{
    return paintEachRay(raycaster, pixels, [&](const VoxelRay& ray, PlainShading& shading, PlainTraceCounts& counts) {
        const GridView& grid = shading.grid;
        core::vector3df position = ray.origin + ray.direction * f32(ray.entryStep);
        for (s32 k = ray.entryStep + 1; k <= ray.exitStep; ++k)
        {
            ++counts.steps;
            position += ray.direction;
            const s32 x = s32(position.X), y = s32(position.Y), z = s32(position.Z);
            if (x < 0 || y < 0 || z < 0 || x >= grid.sizeX || y >= grid.sizeY || z >= grid.sizeZ)
                continue;
            const u8 value = grid.at(x, y, z);
            if (value != 0)
                return shading.colour(value, raycaster.computeFaceFlags(x, y, z), f32(k), position.Y);
        }
        return u32(0);
    });
}
