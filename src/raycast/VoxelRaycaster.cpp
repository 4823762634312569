#include "raycast/VoxelRaycaster.h"

#include <cstring>

#include "voxel/CubeMesh.h"

using namespace irr;

namespace {

// Every ray is scanned this many unit steps when the table is built.
const f32 kScanSteps = 400.0f;

// Distance from the eye to the plane the rays are aimed through.
const f32 kImagePlane = 128.0f;

const video::SColor kOpaqueBlack(0xFF000000);

// Colour of a cell value the palette does not name (a terrain stamped
// before its palette was merged, or one holding values past its palette):
// the colour every fresh palette entry starts with.
const video::SColor kUnnamedColour(0xFFFFFFFF);

} // namespace

VoxelRaycaster::VoxelRaycaster()
    : grid(new VoxelObject()), rays(nullptr), raysWide(128), raysHigh(128), eyeX(0), eyeY(0),
      eyeZ(0), rayCount(0), traceCount(0), diagonalView(false)
{
    grid->allocateVolume(kGridSizeX, kGridSizeY, kGridSizeZ, 1);
    rays = new VoxelRay[raysWide * raysHigh];
    setupRays(false);
}

VoxelRaycaster::~VoxelRaycaster()
{
    delete[] rays;
    delete grid;
}

void VoxelRaycaster::setupRays(bool diagonal)
{
    diagonalView = diagonal;
    eyeX = diagonal ? 0 : 64;
    eyeY = 100;
    eyeZ = -80;
    // Looking along +z, tilted 60 degrees down; the diagonal view is also
    // turned 30 degrees toward +x.
    const core::vector3df rotation(60.0f, diagonal ? 30.0f : 0.0f, 0.0f);

    core::matrix4 view;
    view.setTranslation(core::vector3df(f32(eyeX), f32(eyeY), f32(eyeZ)));
    view.setRotationDegrees(rotation);
    core::vector3df origin(0.0f, 0.0f, 0.0f);
    view.transformVect(origin);

    for (s32 r = 0; r < raysHigh; ++r)
    {
        for (s32 c = 0; c < raysWide; ++c)
        {
            core::vector3df direction(f32(raysWide / 2 - c), f32(r), kImagePlane);
            view.transformVect(direction);
            direction -= origin;
            direction.normalize();

            VoxelRay& ray = rays[r * raysWide + c];
            ray.origin = origin;
            ray.direction = direction;
            ray.column = c;
            ray.row = r;
            // Row 0 is drawn at the bottom and column 0 at the right edge.
            ray.pixelIndex = (kTextureSide - 2 - 2 * r) * kTextureSide + (kTextureSide - 2 - 2 * c);
            ray.entryStep = 0;
            ray.exitStep = 0;

            // The first step inside the front slab and the first outside the
            // grid's floor, back and sides. The top is not looked at, so a
            // ray may enter above the grid. Once the exit is known (above
            // step 0, which leaves the field open) the scan can end: an
            // entry found later would lie past the exit and be dropped below.
            core::vector3df p = origin;
            for (f32 k = 0.0f; k < kScanSteps && ray.exitStep == 0; k += 1.0f)
            {
                p += direction;
                const s32 ix = s32(p.X);
                const s32 iy = s32(p.Y);
                const s32 iz = s32(p.Z);
                if (iz == 0 && ray.entryStep == 0)
                    ray.entryStep = s32(k);
                if (ray.exitStep == 0 &&
                    (iy < 0 || iz >= kGridSizeZ || ix >= kGridSizeX || ix < 0))
                    ray.exitStep = s32(k);
            }
            // Gone before it arrived, or never gone: nothing to trace.
            if (ray.entryStep > ray.exitStep)
                ray.entryStep = 0;
        }
    }
}

void VoxelRaycaster::traceToTexture(u32* pixels)
{
    rayCount = 0;
    traceCount = 0;
    std::memset(pixels, 0, sizeof(u32) * kTextureSide * kTextureSide);

    // One pass in table order, row by row from the bottom. A ray's walk reads
    // only the hit of the ray below it, which is already this frame's, and
    // its pixels are written in the same order as a separate pass would.
    const s32 count = raysWide * raysHigh;
    for (s32 i = 0; i < count; ++i)
    {
        VoxelRay& ray = rays[i];
        ray.hitStep = 0;
        ray.color = video::SColor(0);
        if (ray.entryStep != 0)
            traceRay(ray);

        // The centre column fills its own 2 by 2 block. The others draw their
        // right-hand pixels one pixel lower, and the columns right of the
        // centre also draw over the left pixels of the block of the column
        // before them. The two lowest rows draw their anchor pixel only.
        const u32 colour = ray.color.color;
        const s32 a = ray.pixelIndex;
        pixels[a] = colour;
        if (ray.row < 2)
            continue;
        for (s32 o = 0; o <= kTextureSide; o += kTextureSide)
        {
            pixels[a + o + (ray.column > 64 ? 2 : 0)] = colour;
            pixels[a + o + (ray.column == 64 ? 1 : kTextureSide + 1)] = colour;
        }
    }
}

void VoxelRaycaster::traceRay(VoxelRay& ray)
{
    // Two steps before the hit of the ray below: the terrain seen by
    // neighbouring rows is rarely far apart. For rows that enter the front
    // slab above the grid this is the only way to reach the terrain.
    s32 start = ray.entryStep;
    if (ray.row >= 1)
    {
        const VoxelRay& below = rays[(ray.row - 1) * raysWide + ray.column];
        if (below.hitStep > start)
            start = below.hitStep - 2;
    }
    ++rayCount;
    core::vector3df p = ray.origin + ray.direction * f32(start);
    if (start >= ray.exitStep)
        return;

    const u8* cells = grid->cells;
    const s32 sizeX = grid->sizeX;
    const s32 sizeY = grid->sizeY;
    const s32 sizeZ = grid->sizeZ;
    s32 k = start;
    do
    {
        ++traceCount;
        ++k;
        p += ray.direction;
        const s32 ix = s32(p.X);
        const s32 iy = s32(p.Y);
        const s32 iz = s32(p.Z);
        // Still in front of, below or beside the grid: keep going.
        if (ix < 0 || iy < 0 || iz < 0)
            continue;
        if (ix >= sizeX || iy >= sizeY || iz >= sizeZ)
            return;
        const u8 value = cells[ix + sizeX * (iz + sizeZ * iy)];
        if (value == 0)
            continue;

        ray.hitStep = k;
        ray.faceFlags = computeFaceFlags(ix, iy, iz);
        video::SColor colour =
            value <= grid->paletteSize ? grid->palette[value - 1] : kUnnamedColour;
        // Faces toward the eye darker than the sides; then nearer and higher
        // cells brighter.
        const f32 height = f32(0.035 * p.Y + 0.25);
        const f32 brightness = f32((1.2f - 0.0075 * k) + height);
        if (ray.faceFlags & FACE_FRONT)
            colour = colour.getInterpolated(kOpaqueBlack, 0.8f);
        else if (ray.faceFlags & (FACE_LEFT | FACE_RIGHT))
            colour = colour.getInterpolated(kOpaqueBlack, 0.7f);
        // Interpolating by 1 or more gives the colour back unchanged, and
        // most hits are that bright: skip the work.
        if (brightness < 1.0f)
            colour = colour.getInterpolated(kOpaqueBlack, brightness);
        ray.color = colour;
        return;
    } while (k < ray.exitStep);
}

s32 VoxelRaycaster::computeFaceFlags(s32 x, s32 y, s32 z) const
{
    const s32 sizeX = grid->sizeX;
    const s32 sizeY = grid->sizeY;
    const s32 layer = sizeX * grid->sizeZ;
    const u8* cell = grid->cells + (x + sizeX * z + layer * y);
    s32 flags = FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT;
    if (y < sizeY - 1 && cell[layer] != 0)
        flags &= ~FACE_TOP;
    if (x > 0 && cell[-1] != 0)
        flags &= ~FACE_LEFT;
    if (x < sizeX - 1 && cell[1] != 0)
        flags &= ~FACE_RIGHT;
    if (z > 0 && cell[-sizeX] != 0)
        flags &= ~FACE_FRONT;
    return flags;
}
