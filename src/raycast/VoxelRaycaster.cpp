#include "raycast/VoxelRaycaster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <emmintrin.h>

#include "raycast/HitShading.h"
#include "raycast/LitHit.h"
#include "raycast/RayScan.h"
#include "voxel/CubeMesh.h"

using namespace irr;

namespace {

// Distance from the eye to the plane the rays are aimed through.
const f32 kImagePlane = 128.0f;

// Height of the eye over the usual grid's floor.
const s32 kEyeHeight = 100;

} // namespace

VoxelRaycaster::VoxelRaycaster()
    : grid(new VoxelObject()), rays(nullptr), raysWide(kTextureSide / 2),
      raysHigh(kTextureSide / 2), eyeX(0), eyeY(0), eyeZ(0), rayCount(0), traceCount(0), diagonalView(false)
{
    grid->allocateVolume(kGridSizeX, kGridSizeY, kGridSizeZ, 1);
    rays = new VoxelRay[raysWide * raysHigh];
    setupRays(false);
}

void VoxelRaycaster::fitGridHeight(s32 height)
{
    if (height < 1 || height == grid->sizeY)
        return;
    grid->allocateVolume(kGridSizeX, height, kGridSizeZ, 1);
    setupRays(diagonalView);
}

s32 gridHeightFor(s32 terrainHeight)
{
    if (terrainHeight == kGridSizeY)
        return kGridSizeY;
    return std::max(kGridSizeY, terrainHeight + kGridHeadroom);
}

void VoxelRaycaster::fitTerrainHeight(s32 terrainHeight)
{
    fitGridHeight(gridHeightFor(terrainHeight));
    shadingHeight = terrainHeight > 0 ? terrainHeight : kGridSizeY;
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
    // A grid higher than the usual one lifts the eye with its top, so both
    // views see the terrain's top as they do there; a lower grid is seen
    // whole from the usual eye.
    eyeY = kEyeHeight + std::max(0, grid->sizeY - kGridSizeY);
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
        }
        scanRow(r);
    }
}

void VoxelRaycaster::scanRow(s32 row)
{
    // The first step inside the front slab and the first outside the grid's
    // floor, back and sides; the top is not looked at, so a ray may enter
    // above the grid. The row's rays share the eye and are scanned
    // kScanLanes at a time; a short last group repeats its last ray.
    VoxelRay* first = rays + row * raysWide;
    for (s32 c = 0; c < raysWide; c += kScanLanes)
    {
        core::vector3df directions[kScanLanes];
        for (s32 lane = 0; lane < kScanLanes; ++lane)
            directions[lane] = first[std::min(c + lane, raysWide - 1)].direction;
        s32 entry[kScanLanes], exit[kScanLanes];
        scanRaySteps(first[c].origin, directions, entry, exit);
        for (s32 lane = 0; lane < kScanLanes && c + lane < raysWide; ++lane)
        {
            first[c + lane].entryStep = entry[lane];
            first[c + lane].exitStep = exit[lane];
        }
    }
}

namespace {

// What a hit cell's neighbour beyond the grid's boundary reads as.
const u8 kOutsideCell = 0;

// The grid as the walk reads it, kept in registers for a whole frame.
// FixedSize is the grid of kGridSizeX by kGridSizeY by kGridSizeZ cells,
// whose bounds and index the compiler folds into masks and shifts; any other
// size (a grid some caller has reallocated) goes the general way.
template <bool FixedSize>
struct GridCells
{
    explicit GridCells(const VoxelObject& grid)
        : cells(grid.cells), sizeX(FixedSize ? kGridSizeX : grid.sizeX),
          sizeY(FixedSize ? kGridSizeY : grid.sizeY), sizeZ(FixedSize ? kGridSizeZ : grid.sizeZ)
    {
    }

    // All of x, y, z at least 0 and below the grid's sizes.
    bool inside(s32 x, s32 y, s32 z) const
    {
        if (FixedSize)
            return ((x | z) & ~(kGridSizeX - 1)) == 0 && (y & ~(kGridSizeY - 1)) == 0;
        return (x | y | z) >= 0 && x < width() && y < height() && z < depth();
    }

    s32 index(s32 x, s32 y, s32 z) const { return x + width() * (z + depth() * y); }

    u8 at(s32 x, s32 y, s32 z) const { return cells[index(x, y, z)]; }

    // CubeFace bits (top, front, left, right) of the open faces of solid
    // cell (x, y, z); faces on the grid's boundary count as open. A
    // neighbour beyond the boundary is read from an empty cell apart, so
    // that no branch hangs on the terrain: the walk could not predict it.
    s32 faceFlags(s32 x, s32 y, s32 z) const
    {
        const s32 layer = width() * depth();
        const u8* cell = cells + index(x, y, z);
        // Most hits lie off the boundary, where every neighbour is a cell.
        if (u32(x - 1) < u32(width() - 2) && y < height() - 1 && z > 0)
            return openFaces(cell[layer], cell[-width()], cell[-1], cell[1]);
        const u8* above = y < height() - 1 ? cell + layer : &kOutsideCell;
        const u8* left = x > 0 ? cell - 1 : &kOutsideCell;
        const u8* right = x < width() - 1 ? cell + 1 : &kOutsideCell;
        const u8* front = z > 0 ? cell - width() : &kOutsideCell;
        return openFaces(*above, *front, *left, *right);
    }

    static s32 openFaces(u8 above, u8 front, u8 left, u8 right)
    {
        return (above == 0 ? FACE_TOP : 0) | (front == 0 ? FACE_FRONT : 0) |
               (left == 0 ? FACE_LEFT : 0) | (right == 0 ? FACE_RIGHT : 0);
    }

    // The sizes as constants where they are fixed.
    s32 width() const { return FixedSize ? kGridSizeX : sizeX; }
    s32 height() const { return FixedSize ? kGridSizeY : sizeY; }
    s32 depth() const { return FixedSize ? kGridSizeZ : sizeZ; }

    const u8* cells;
    const s32 sizeX, sizeY, sizeZ;
};

static_assert((kGridSizeX & (kGridSizeX - 1)) == 0 && kGridSizeX == kGridSizeZ &&
                  (kGridSizeY & (kGridSizeY - 1)) == 0,
              "the fixed grid's bounds are tested with masks");

bool hasFixedSize(const VoxelObject& grid)
{
    return grid.sizeX == kGridSizeX && grid.sizeY == kGridSizeY && grid.sizeZ == kGridSizeZ;
}

// The brightening per cell of height: 0.035 over the usual 64 layers,
// spread over the terrain's own layers otherwise, so a low terrain's
// top is as bright as a high one's. For 64 layers the factor is 0.035 to
// the bit (64 is a power of two).
f64 heightShadeOf(s32 shadingHeight)
{
    const s32 layers = shadingHeight > 0 ? shadingHeight : kGridSizeY;
    return 0.035 * f64(kGridSizeY) / f64(layers);
}

// Two steps before the hit of the ray below: the terrain seen by
// neighbouring rows is rarely far apart. For rows that enter the front slab
// above the grid this is the only way to reach the terrain.
s32 startStep(const VoxelRay& ray, const VoxelRay* rays, s32 raysWide)
{
    const s32 start = ray.entryStep;
    if (ray.row < 1)
        return start;
    // A select rather than a branch: whether the ray below hit further on
    // changes from ray to ray with the terrain.
    const s32 belowHit = rays[(ray.row - 1) * raysWide + ray.column].hitStep;
    return belowHit > start ? belowHit - 2 : start;
}

// Where a walk ended: its last step and whether it found a solid cell
// there; for a hit, the cell and the height of the position in it.
struct WalkEnd
{
    s32 step;
    bool hit;
    s32 x, y, z;
    f32 height;
};

static_assert(kGridSizeX * kGridSizeZ <= 32767, "the fixed grid's cell index is a 16-bit multiply-add");
static_assert(offsetof(VoxelRay, origin) + 4 * sizeof(f32) <= sizeof(VoxelRay) &&
                  offsetof(VoxelRay, direction) + 4 * sizeof(f32) <= sizeof(VoxelRay),
              "a ray's origin and direction are read four floats at a time");

// The walk of ray through the fixed grid from step start (below its exit).
// The three coordinates move in one register: each lane makes the same
// single-precision products and sums and the same truncation as a walk of
// one coordinate at a time, one mask tests the bounds of all three and one
// multiply-add of their 16-bit halves makes the cell's index.
[[gnu::always_inline]] inline WalkEnd walkFixedGrid(const VoxelRay& ray, s32 start, const u8* cells)
{
    // The fourth lane (the next field of the ray) is held at 0.
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 step = _mm_and_ps(_mm_loadu_ps(&ray.direction.X), xyz);
    const __m128 origin = _mm_and_ps(_mm_loadu_ps(&ray.origin.X), xyz);
    const __m128i beyond = _mm_setr_epi32(~(kGridSizeX - 1), ~(kGridSizeY - 1), ~(kGridSizeZ - 1), 0);
    const __m128i strides = _mm_setr_epi16(1, kGridSizeX * kGridSizeZ, kGridSizeX, 0, 0, 0, 0, 0);
    const __m128i zero = _mm_setzero_si128();
    const s32 exitStep = ray.exitStep;

    __m128 position = _mm_add_ps(origin, _mm_mul_ps(step, _mm_set1_ps(f32(start))));
    __m128i cell;
    s32 k = start;
    for (;;)
    {
        ++k;
        position = _mm_add_ps(position, step);
        cell = _mm_cvttps_epi32(position);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(cell, beyond), zero)) == 0xFFFF)
        {
            // x + 16384 y in lane 0, 128 z in lane 1.
            const __m128i parts = _mm_madd_epi16(_mm_packs_epi32(cell, cell), strides);
            const s32 index = _mm_cvtsi128_si32(parts) + _mm_cvtsi128_si32(_mm_shuffle_epi32(parts, 1));
            if (cells[index] != 0)
                break;
        }
        else if ((_mm_movemask_ps(_mm_castsi128_ps(cell)) & 7) == 0)
            return WalkEnd{k, false, 0, 0, 0, 0.0f};  // past the grid's far side, top or right
        // Else still in front of, below or beside the grid: keep going.
        if (k >= exitStep)
            return WalkEnd{k, false, 0, 0, 0, 0.0f};
    }
    return WalkEnd{k, true, _mm_cvtsi128_si32(cell), _mm_cvtsi128_si32(_mm_shuffle_epi32(cell, 1)),
                   _mm_cvtsi128_si32(_mm_shuffle_epi32(cell, 2)),
                   _mm_cvtss_f32(_mm_shuffle_ps(position, position, 1))};
}

// The same walk through a grid of any size, one coordinate at a time.
inline WalkEnd walkAnyGrid(const VoxelRay& ray, s32 start, const GridCells<false>& grid)
{
    const core::vector3df direction = ray.direction;
    const core::vector3df p = ray.origin + direction * f32(start);
    const s32 exitStep = ray.exitStep;
    f32 px = p.X, py = p.Y, pz = p.Z;
    s32 k = start;
    for (;;)
    {
        ++k;
        px += direction.X;
        py += direction.Y;
        pz += direction.Z;
        const s32 ix = s32(px), iy = s32(py), iz = s32(pz);
        if (grid.inside(ix, iy, iz))
        {
            if (grid.at(ix, iy, iz) != 0)
                return WalkEnd{k, true, ix, iy, iz, py};
        }
        else if ((ix | iy | iz) >= 0)
            return WalkEnd{k, false, 0, 0, 0, 0.0f};  // past the grid's far side, top or right
        // Else still in front of, below or beside the grid: keep going.
        if (k >= exitStep)
            return WalkEnd{k, false, 0, 0, 0, 0.0f};
    }
}

template <bool FixedSize>
[[gnu::always_inline]] inline WalkEnd walk(const VoxelRay& ray, s32 start, const GridCells<FixedSize>& grid)
{
    if constexpr (FixedSize)
        return walkFixedGrid(ray, start, grid.cells);
    else
        return walkAnyGrid(ray, start, grid);
}

// The palette colours with their face darkening, looked up by the hit's
// front, left and right bits and its value: FaceShades sorts the bits into
// the darkening with branches that the trace could not predict, so each
// combination asks it once per frame.
class HitColours
{
public:
    explicit HitColours(const VoxelObject& grid) : shades(grid) { std::memset(known, 0, sizeof known); }

    u32 colour(u8 value, s32 faceFlags)
    {
        static_assert(FACE_FRONT == 4 && FACE_LEFT == 8 && FACE_RIGHT == 16, "three bits in a row");
        const s32 slot = ((faceFlags >> 2) & 7) << 8 | value;
        if (!known[slot])
        {
            colours[slot] = shades.colour(value, faceFlags);
            known[slot] = true;
        }
        return colours[slot];
    }

private:
    FaceShades shades;
    u32 colours[8 * 256];
    bool known[8 * 256];
};

// The lit colour of a hit, apart from the walk: the light rule needs many
// registers, which the walk would otherwise keep saved for every ray.
template <bool FixedSize>
[[gnu::noinline]] u32 litColourOfHit(const GridCells<FixedSize>& grid, const VoxelObject& litColours,
                                     s32 x, s32 y, s32 z, u8 value, const VoxelRay& ray)
{
    return litHitColour(grid, litColours, x, y, z, value, ray.origin, ray.direction);
}

// Walks ray from step start to its first solid cell and shades it; returns
// the steps taken. Everything the walk changes lives in locals, so nothing
// is stored per step. With litColours (the grid, for its stored palette)
// the hit is lit by the light rule instead of the flat shading. Inlined
// into the frame's loop over the rays, which calls it for nearly every one.
template <bool FixedSize>
[[gnu::always_inline]] inline s32 marchRay(VoxelRay& ray, s32 start, const GridCells<FixedSize>& grid,
                                           HitColours& colours, f64 heightShade,
                                           const VoxelObject* litColours)
{
    if (start >= ray.exitStep)
        return 0;
    const WalkEnd end = walk(ray, start, grid);
    const s32 k = end.step;
    if (!end.hit)
        return k - start;

    const u8 value = grid.at(end.x, end.y, end.z);
    ray.hitStep = k;
    ray.faceFlags = grid.faceFlags(end.x, end.y, end.z);
    if (litColours)
    {
        ray.color.color = litColourOfHit(grid, *litColours, end.x, end.y, end.z, value, ray);
        return k - start;
    }
    // Faces toward the eye darker than the sides; then nearer and higher
    // cells brighter, by the height within the terrain's own height.
    u32 colour = colours.colour(value, ray.faceFlags);
    const f32 height = f32(heightShade * end.height + 0.25);
    const f32 brightness = f32((1.2f - 0.0075 * k) + height);
    // Darkening by 1 or more gives the colour back unchanged, and most
    // hits are that bright: skip the work.
    if (brightness < 1.0f)
        colour = darkenTowardBlack(colour, brightness);
    ray.color.color = colour;
    return k - start;
}

} // namespace

namespace {

// Writes a traced ray's shade into the texture. The centre column fills its
// own 2 by 2 block. The others draw their right-hand pixels one pixel lower,
// and the columns right of the centre also draw over the left pixels of the
// block of the column before them. The two lowest rows draw their anchor
// pixel only. Rays are handed over in table order, so the pixels are written
// in the same order as a separate pass would write them.
struct PaintShade
{
    void operator()(const VoxelRay& ray, s32, s32 row, s32 column) const
    {
        const u32 colour = ray.color.color;
        u32* anchor = pixels + ray.pixelIndex;
        anchor[0] = colour;
        if (row < 2)
            return;
        const s32 left = column > 64 ? 2 : 0;
        const s32 right = column == 64 ? 1 : kTextureSide + 1;
        anchor[left] = colour;
        anchor[right] = colour;
        anchor[kTextureSide + left] = colour;
        anchor[kTextureSide + right] = colour;
    }
    u32* pixels;
};

// Keeps each ray's steps, in table order.
struct KeepSteps
{
    void operator()(const VoxelRay&, s32 steps, s32, s32) { *next++ = steps; }
    s32* next;
};

} // namespace

void VoxelRaycaster::traceToTexture(u32* pixels)
{
    std::memset(pixels, 0, sizeof(u32) * kTextureSide * kTextureSide);
    if (hasFixedSize(*grid))
        traceAll(GridCells<true>(*grid), PaintShade{pixels});
    else
        traceAll(GridCells<false>(*grid), PaintShade{pixels});
}

void VoxelRaycaster::traceSteps(s32* stepsOfRay)
{
    if (hasFixedSize(*grid))
        traceAll(GridCells<true>(*grid), KeepSteps{stepsOfRay});
    else
        traceAll(GridCells<false>(*grid), KeepSteps{stepsOfRay});
}

template <typename Grid, typename RayDone>
void VoxelRaycaster::traceAll(const Grid& cells, RayDone rayDone)
{
    HitColours colours(*grid);
    const f64 heightShade = heightShadeOf(shadingHeight);
    const VoxelObject* litColours = lit ? grid : nullptr;
    s32 raysTraced = 0;
    s32 stepsTaken = 0;

    // One pass in table order, row by row from the bottom. A ray's walk reads
    // only the hit of the ray below it, which is already this frame's. The
    // ray of row r and column c is rays[r * raysWide + c], so the loop's
    // counters name its row and column and the ray below.
    for (s32 row = 0; row < raysHigh; ++row)
    {
        VoxelRay* const rowRays = rays + row * raysWide;
        const VoxelRay* const below = row >= 1 ? rowRays - raysWide : nullptr;
        for (s32 column = 0; column < raysWide; ++column)
        {
            VoxelRay& ray = rowRays[column];
            ray.hitStep = 0;
            ray.color = video::SColor(0);
            s32 steps = -1;
            if (ray.entryStep != 0)
            {
                ++raysTraced;
                s32 start = ray.entryStep;
                if (row >= 1)
                {
                    // A select rather than a branch, as in startStep.
                    const s32 belowHit = below[column].hitStep;
                    start = belowHit > start ? belowHit - 2 : start;
                }
                steps = marchRay(ray, start, cells, colours, heightShade, litColours);
                stepsTaken += steps;
            }
            rayDone(ray, steps, row, column);
        }
    }
    rayCount = raysTraced;
    traceCount = stepsTaken;
}

void VoxelRaycaster::traceRay(VoxelRay& ray)
{
    const s32 start = startStep(ray, rays, raysWide);
    ++rayCount;
    HitColours colours(*grid);
    const f64 heightShade = heightShadeOf(shadingHeight);
    const VoxelObject* litColours = lit ? grid : nullptr;
    if (hasFixedSize(*grid))
        traceCount += marchRay(ray, start, GridCells<true>(*grid), colours, heightShade, litColours);
    else
        traceCount += marchRay(ray, start, GridCells<false>(*grid), colours, heightShade, litColours);
}

s32 VoxelRaycaster::computeFaceFlags(s32 x, s32 y, s32 z) const
{
    return GridCells<false>(*grid).faceFlags(x, y, z);
}
