#include "raycast/BeamStart.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace irr;

namespace {

// How far sideways (cells) the rays of a bundle may be from the middle ray
// where they are all known to be in open air: half a cell less than a
// block side, a margin far wider than the rounding of the rays' numbers.
const double kSafeSide = 3.75;

// One pass of the growing along an axis: each block of to is the union of
// the block and its two neighbours in from along that axis, which lie
// stride apart; run blocks of the same place along the axis.
void growAlong(const u8* from, u8* to, s32 total, s32 stride, s32 run)
{
    for (s32 i = 0; i < total; ++i)
    {
        const s32 along = (i / stride) % run;
        u8 mark = from[i];
        if (along > 0)
            mark |= from[i - stride];
        if (along + 1 < run)
            mark |= from[i + stride];
        to[i] = mark;
    }
}

} // namespace

void GrownBlocks::build(const WalkCells& cells)
{
    usable = false;
    const OccupancyLevel* level = cells.level;
    if (!level || !cells.grid.cells || cells.size[0] <= 0 || cells.size[1] <= 0 ||
        cells.size[2] <= 0)
        return;
    for (s32 a = 0; a < 3; ++a)
    {
        const s32 firstBlock = cells.low[a] >> kBlockShift;
        const s32 lastBlock = (cells.low[a] + cells.size[a] - 1) >> kBlockShift;
        first[a] = firstBlock - 1;
        count[a] = lastBlock - firstBlock + 3;
    }
    const s32 total = count[0] * count[1] * count[2];
    if (marks.size() < size_t(total))
    {
        marks.resize(size_t(total));
        scratch.resize(size_t(total));
    }
    // The level's blocks of the cells, with an empty block around them.
    u8* source = scratch.data();
    for (s32 y = 0; y < count[1]; ++y)
        for (s32 z = 0; z < count[2]; ++z)
            for (s32 x = 0; x < count[0]; ++x)
            {
                const bool inner = x > 0 && x + 1 < count[0] && y > 0 && y + 1 < count[1] &&
                                   z > 0 && z + 1 < count[2];
                source[x + count[0] * (z + count[2] * y)] =
                    inner && level->solid(first[0] + x, first[1] + y, first[2] + z) ? 1 : 0;
            }
    // Grown along x, then z, then y: the union over the 3 by 3 by 3 blocks.
    const s32 strideZ = count[0], strideY = count[0] * count[2];
    growAlong(source, marks.data(), total, 1, count[0]);
    growAlong(marks.data(), source, total, strideZ, count[2]);
    growAlong(source, marks.data(), total, strideY, count[1]);
    usable = true;
}

bool GrownBlocks::marked(s32 bx, s32 by, s32 bz) const
{
    const s32 x = bx - first[0], y = by - first[1], z = bz - first[2];
    if (!usable || x < 0 || y < 0 || z < 0 || x >= count[0] || y >= count[1] || z >= count[2])
        return false;
    return marks[size_t(x) + size_t(count[0]) * (size_t(z) + size_t(count[2]) * size_t(y))] != 0;
}

double bundleEnd(const core::vector3df& origin, const core::vector3df& direction, f32 nearest,
                 f32 farthest, f32 spread, double margin)
{
    const f32 parts[6] = {origin.X, origin.Y, origin.Z, direction.X, direction.Y, direction.Z};
    for (f32 part : parts)
        if (!std::isfinite(part))
            return nearest;
    if (!(spread > 0.0f) || !std::isfinite(spread) || !std::isfinite(nearest))
        return nearest;
    return std::min(double(farthest), margin / double(spread));
}

f32 provenDistance(double t, f32 nearest)
{
    f32 r = f32(t);
    if (double(r) > t)
        r = std::nextafter(r, -std::numeric_limits<f32>::infinity());
    return std::max(r, nearest);
}

f32 GrownBlocks::safeStart(const core::vector3df& origin, const core::vector3df& direction,
                           f32 nearest, f32 farthest, f32 spread) const
{
    if (!usable)
        return nearest;
    const double end = bundleEnd(origin, direction, nearest, farthest, spread, kSafeSide);
    if (!(end > double(nearest)))
        return nearest;
    const double o[3] = {origin.X, origin.Y, origin.Z};
    const double d[3] = {direction.X, direction.Y, direction.Z};
    const auto toDistance = [nearest](double t) { return provenDistance(t, nearest); };

    // Outside the grown blocks' box a point is a block side or more from
    // every cell of the walk: the middle ray is cut to that box.
    double enter = nearest, leave = end;
    for (s32 a = 0; a < 3; ++a)
    {
        const double low = double(first[a]) * kBlockSide;
        const double high = double(first[a] + count[a]) * kBlockSide;
        if (d[a] == 0.0)
        {
            if (o[a] <= low || o[a] >= high)
                return toDistance(end);
            continue;
        }
        const double t0 = (low - o[a]) / d[a], t1 = (high - o[a]) / d[a];
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    if (enter >= leave)
        return toDistance(end);

    // Block by block from where the ray enters the box, up to the first
    // marked block; the distance is where the ray enters that block.
    s32 block[3], step[3];
    for (s32 a = 0; a < 3; ++a)
    {
        const double p = o[a] + d[a] * enter;
        const s32 b = s32(std::floor(p / kBlockSide));
        block[a] = std::min(std::max(b, first[a]), first[a] + count[a] - 1);
        step[a] = d[a] > 0.0 ? 1 : (d[a] < 0.0 ? -1 : 0);
    }
    double t = enter;
    for (;;)
    {
        if (marked(block[0], block[1], block[2]))
            return toDistance(t);
        s32 axis = -1;
        double next = std::numeric_limits<double>::infinity();
        for (s32 a = 0; a < 3; ++a)
        {
            if (step[a] == 0)
                continue;
            const double face = double(step[a] > 0 ? block[a] + 1 : block[a]) * kBlockSide;
            const double at = (face - o[a]) / d[a];
            if (at < next)
            {
                next = at;
                axis = a;
            }
        }
        if (axis < 0 || next >= leave)
            return toDistance(end);
        t = std::max(t, next);
        block[axis] += step[axis];
        if (block[axis] < first[axis] || block[axis] >= first[axis] + count[axis])
            return toDistance(end);
    }
}

f32 beamSpread(f32 halfWidth, f32 halfHeight, f32 spanX, f32 spanY)
{
    const double x = double(halfWidth) * spanX, y = double(halfHeight) * spanY;
    return f32(std::sqrt(x * x + y * y) * (1.0 + 1e-4) + 1e-6);
}
