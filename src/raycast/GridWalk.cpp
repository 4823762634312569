#include "raycast/GridWalk.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSARA_PLAIN_WALK_SSE2 1
#endif

using namespace irr;

// Without this GCC packs the numbers of each axis of a walk's start into
// vector registers one at a time before storing them, which costs more
// instructions than the plain stores it saves.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

// The loops over the three axes are written out in full by the compiler, so
// that each axis's numbers stay in registers instead of arrays in memory.
// The start of a walk is set up where the walk uses it, without a copy.
#if defined(__GNUC__)
#define UNROLL_AXES _Pragma("GCC unroll 3")
#define WALK_INLINE inline __attribute__((always_inline))
#else
#define UNROLL_AXES
#define WALK_INLINE inline
#endif

namespace {

const f32 kInfinity = std::numeric_limits<f32>::infinity();

// Cells a resumed walk takes one by one before it passes empty blocks.
const s32 kCellsBeforeSkipping = 12;

// One axis of the ray as the walk steps along it. The distance to the face
// that leaves cell c is always worked out afresh from c, never summed, so
// that it is the same number whichever way the walk reached c.
struct WalkAxis
{
    // Distance at which the ray leaves cell c along this axis; infinite
    // when the ray does not move along it.
    f32 leave(s32 c) const { return (f32(c + ahead) - origin) * inverse; }

    // Whether cell c lies outside the walk's cells low .. low + size - 1.
    bool outside(s32 c) const { return u32(c - low) >= u32(size); }

    s32 step;       // +1, -1 or 0
    s32 ahead;      // 1 when stepping up (the face ahead is c + 1), else 0
    s32 low;        // the first cell of the walk along the axis
    s32 size;       // cells of the walk along the axis
    f32 origin;     // -infinity when still, so that leave() is +infinity
    f32 inverse;    // 1 / direction, +infinity when still
};

// The ray cut to the grid's box: where and in which cell the walk starts.
struct WalkStart
{
    bool inBox = false;
    s32 cell[3] = {0, 0, 0};
    s32 entryAxis = -1;  // the axis of the box face entered through, -1 when starting inside
    f32 distance = 0.0f;
    WalkAxis axis[3];
};

// The cell along an axis that a walk starting at distance (not on the
// axis it enters the cells through) starts in: the cell the ray moves into
// from the point there, also where the point lies on a face between two
// cells, held to the cells low .. low + size - 1.
WALK_INLINE s32 startCell(f32 o, f32 d, f32 distance, s32 step, s32 low, s32 size)
{
    const s32 first = low, last = low + size - 1;
    // Held to the box before it becomes an integer: from far away the
    // product may round out of it, or overflow.
    f32 p = o + d * distance;
    p = p > f32(first) ? (p < f32(last + 1) ? p : f32(last + 1)) : f32(first);
    // p is at least first, which is at least 0: the conversion rounds
    // down, and one more up gives the ceiling.
    const s32 whole = s32(p);
    s32 c = step < 0 ? whole + (f32(whole) < p ? 1 : 0) - 1 : whole;
    return c < first ? first : (c > last ? last : c);
}

// Axis a of a walk through cells low .. low + size - 1 for a ray whose
// part along it is o + t * d, d not 0.
WALK_INLINE void aimAxis(WalkAxis& axis, f32 o, f32 d, s32 low, s32 size)
{
    const bool up = d > 0.0f;
    axis.step = up ? 1 : -1;
    axis.ahead = up ? 1 : 0;
    axis.low = low;
    axis.size = size;
    axis.origin = o;
    axis.inverse = 1.0f / d;
}

// The walk's first cell where the ray enters the box at distance enter
// (through the face of entryAxis), or where it starts when already inside.
WALK_INLINE void enterCells(WalkStart& start, const f32* o, const f32* d, const s32* low,
                            const s32* size, f32 enter, s32 entryAxis)
{
    start.inBox = true;
    start.entryAxis = enter > 0.0f ? entryAxis : -1;
    start.distance = enter > 0.0f ? enter : 0.0f;
    UNROLL_AXES
    for (s32 a = 0; a < 3; ++a)
    {
        const WalkAxis& axis = start.axis[a];
        if (a == start.entryAxis)
            start.cell[a] = axis.step > 0 ? low[a] : low[a] + size[a] - 1;
        else
            start.cell[a] = startCell(o[a], d[a], start.distance, axis.step, low[a], size[a]);
    }
}

// Ray (origin, direction) against the cells cells.low .. cells.low +
// cells.size - 1: the part of the ray inside them is distances enter ..
// leave, with the ray starting at 0.
WALK_INLINE WalkStart startWalk(const WalkCells& cells, const core::vector3df& origin,
                                const core::vector3df& direction)
{
    WalkStart start;
    const f32 o[3] = {origin.X, origin.Y, origin.Z};
    const f32 d[3] = {direction.X, direction.Y, direction.Z};
    const s32* low = cells.low;
    const s32* size = cells.size;
    if (!cells.grid.cells || size[0] <= 0 || size[1] <= 0 || size[2] <= 0)
        return start;

    f32 enter = -kInfinity, leave = kInfinity;
    s32 entryAxis = -1;
    UNROLL_AXES
    for (s32 a = 0; a < 3; ++a)
    {
        if (!(std::isfinite(o[a]) && std::isfinite(d[a])))
            return start;
        WalkAxis& axis = start.axis[a];
        if (d[a] == 0.0f)
        {
            if (o[a] < f32(low[a]) || o[a] >= f32(low[a] + size[a]))
                return start;
            axis = WalkAxis{0, 0, low[a], size[a], -kInfinity, kInfinity};
            continue;
        }
        aimAxis(axis, o[a], d[a], low[a], size[a]);
        const f32 inverse = axis.inverse;
        const bool up = d[a] > 0.0f;
        // The face the ray meets first is the low one going up, the high
        // one going down.
        const f32 lowFace = (f32(low[a]) - o[a]) * inverse;
        const f32 highFace = (f32(low[a] + size[a]) - o[a]) * inverse;
        const f32 nearFace = up ? lowFace : highFace;
        const f32 farFace = up ? highFace : lowFace;
        if (nearFace > enter)
        {
            enter = nearFace;
            entryAxis = a;
        }
        if (farFace < leave)
            leave = farFace;
    }
    if (enter > leave || leave < 0.0f)
        return start;

    enterCells(start, o, d, low, size, enter, entryAxis);
    return start;
}

// The axis of the nearest of three face distances, x before y before z on
// a tie; written with selects rather than branches, which the walk could
// not predict.
s32 nearestAxis(const f32* leave)
{
    const s32 xy = leave[1] < leave[0] ? 1 : 0;
    const f32 nearestXY = xy ? leave[1] : leave[0];
    return leave[2] < nearestXY ? 2 : xy;
}

// Distance tb on axis b comes before distance te on axis e in the walk's
// order.
bool before(f32 tb, s32 b, f32 te, s32 e)
{
    return tb < te || (tb == te && b < e);
}

void setFace(GridHit& result, const WalkStart& start, s32 faceAxis)
{
    if (faceAxis < 0)
        return;
    const s32 normal = -start.axis[faceAxis].step;
    result.normalX = faceAxis == 0 ? normal : 0;
    result.normalY = faceAxis == 1 ? normal : 0;
    result.normalZ = faceAxis == 2 ? normal : 0;
}

// The last cell of c's block along an axis in the walk's direction, held to
// the walk's cells.
s32 lastOfBlock(const WalkAxis& axis, s32 c)
{
    // Both ends worked out and one taken, without a branch: which axis a
    // block step crosses changes from step to step. Along an axis the ray
    // does not move along, any cell of the block will do.
    const s32 end = std::min(c | (kBlockSide - 1), axis.low + axis.size - 1);
    const s32 start = std::max(c & ~(kBlockSide - 1), axis.low);
    return axis.step > 0 ? end : start;
}

// Moves the walk from cell c, in an empty block, past that block and every
// empty block after it, block by block as a walk of blocks, to the first
// cell of the next block holding a solid cell: each axis ends in the cell
// the cell-by-cell walk would reach there. Counts a step per block passed
// after the first. Returns the axis of the face last crossed; c is outside
// the walk's cells on it when the ray left them.
s32 passBlocks(const OccupancyLevel& level, const WalkAxis* axis, s32* c, f32* leave,
               f32& distance, s32& steps)
{
    // Along an axis the walk has not crossed a block face on, c stays
    // where it was, in the block the walk is in along it; it is brought up
    // to the ray's distance once the walk comes to a solid block.
    // The block's place in the level moves with the walk, a stride per
    // block crossed, as the cell's does in the cell walk.
    //
    // Each axis is counted in the walk's direction, so that a block ahead
    // is always 4 cells up and held to the end of the walk's cells with a
    // min: face[a] is the far face of the block the walk is in along a,
    // times the sign of the step. Negating both sides of a difference and
    // the factor after it is exact, so face - origin times inverse, all
    // three negated on an axis stepping down, is leave() to the bit.
    f32 face[3], faceLimit[3], signedOrigin[3], signedInverse[3], blockLeave[3];
    ptrdiff_t blockMove[3];
    const ptrdiff_t stride[3] = {1, ptrdiff_t(level.blocksX) * level.blocksZ,
                                 ptrdiff_t(level.blocksX)};
    ptrdiff_t block = 0;
    UNROLL_AXES
    for (s32 a = 0; a < 3; ++a)
    {
        const WalkAxis& w = axis[a];
        const bool down = w.step < 0;
        const s32 last = lastOfBlock(w, c[a]);
        face[a] = down ? -f32(last) : f32(last + w.ahead);
        faceLimit[a] = down ? -f32(w.low) : f32(w.low + w.size);
        signedOrigin[a] = down ? -w.origin : w.origin;
        signedInverse[a] = down ? -w.inverse : w.inverse;
        blockLeave[a] = w.leave(last);
        blockMove[a] = w.step * stride[a];
        block += stride[a] * (c[a] >> kBlockShift);
    }
    const u8* blocks = level.blocks.data();
    s32 exitAxis;
    for (;;)
    {
        exitAxis = nearestAxis(blockLeave);
        distance = blockLeave[exitAxis];
        const f32 far = face[exitAxis];
        if (far == faceLimit[exitAxis])
            break;
        block += blockMove[exitAxis];
        if (blocks[block] != 0)
            break;
        ++steps;
        const f32 ahead = std::min(far + f32(kBlockSide), faceLimit[exitAxis]);
        face[exitAxis] = ahead;
        blockLeave[exitAxis] = (ahead - signedOrigin[exitAxis]) * signedInverse[exitAxis];
    }
    // The last cell of the block the walk is in along each axis, and the
    // first cell past it along the exit axis.
    s32 last[3];
    UNROLL_AXES
    for (s32 a = 0; a < 3; ++a)
        last[a] = axis[a].step < 0 ? -s32(face[a]) : s32(face[a]) - axis[a].ahead;
    c[exitAxis] = last[exitAxis] + axis[exitAxis].step;
    if (axis[exitAxis].outside(c[exitAxis]))
        return exitAxis;
    // Along the other axes the walk is at least in the first cell of its
    // block, where it crossed into that block, or still where it started.
    UNROLL_AXES
    for (s32 b = 0; b < 3; ++b)
    {
        if (b != exitAxis)
        {
            const WalkAxis& w = axis[b];
            s32 at = w.step < 0 ? std::min(c[b], last[b] | (kBlockSide - 1))
                                : std::max(c[b], last[b] & ~(kBlockSide - 1));
            while (at != last[b] && before(w.leave(at), b, distance, exitAxis))
                at += w.step;
            c[b] = at;
        }
        leave[b] = axis[b].leave(c[b]);
    }
    return exitAxis;
}

// Where the walk is at distance at along an axis: in the cell past every
// face it crosses at distances up to at, each face's distance being
// leave() of the cell before it, the number the walk itself works out.
// The cell is kept between before and past (the cells either side of the
// walk's cells along the axis, before first and past last in the walk's
// direction) and is one of them when the ray is outside the cells there.
// guess is a cell near the answer: the faces' own distances put it right.
WALK_INLINE s32 cellAt(const WalkAxis& axis, f32 at, s32 guess, s32 before, s32 past)
{
    s32 cell = guess;
    while (cell != before && axis.leave(cell - axis.step) > at)
        cell -= axis.step;
    while (cell != past && axis.leave(cell) <= at)
        cell += axis.step;
    return cell;
}

// A first guess at the cell the ray is in at distance at along an axis,
// from the point there, held between low and high.
WALK_INLINE s32 guessAt(f32 o, f32 d, f32 at, s32 low, s32 high)
{
    f32 p = o + d * at;
    p = std::min(std::max(p, f32(low)), f32(high));
    return s32(p);
}

enum class Resumed
{
    inside,   // in the walk's cells at that distance, as the walk from the start would be
    before,   // not yet in them: the walk starts where it enters them
    past,     // out of them again, or never in them
};

// The walk's start at distance at without a start from where the ray
// enters the walk's cells: inside when the ray is in them there, in the
// cells of the walk started at the entry and moved on from face to face.
WALK_INLINE Resumed startAt(const WalkCells& cells, const core::vector3df& origin,
                            const core::vector3df& direction, f32 at, WalkStart& start)
{
    const f32 o[3] = {origin.X, origin.Y, origin.Z};
    const f32 d[3] = {direction.X, direction.Y, direction.Z};
    const s32* low = cells.low;
    const s32* size = cells.size;
    if (!cells.grid.cells || size[0] <= 0 || size[1] <= 0 || size[2] <= 0)
        return Resumed::past;
    bool before = false, past = false;
    f32 enter = -kInfinity;
    s32 entryAxis = -1;
    UNROLL_AXES
    for (s32 a = 0; a < 3; ++a)
    {
        if (!(std::isfinite(o[a]) && std::isfinite(d[a])))
            return Resumed::past;
        WalkAxis& axis = start.axis[a];
        if (d[a] == 0.0f)
        {
            if (o[a] < f32(low[a]) || o[a] >= f32(low[a] + size[a]))
                return Resumed::past;
            axis = WalkAxis{0, 0, low[a], size[a], -kInfinity, kInfinity};
            start.cell[a] = s32(o[a]);
            continue;
        }
        aimAxis(axis, o[a], d[a], low[a], size[a]);
        const bool up = d[a] > 0.0f;
        const s32 beforeFirst = up ? low[a] - 1 : low[a] + size[a];
        const s32 pastLast = up ? low[a] + size[a] : low[a] - 1;
        // The face of the cells the ray meets first along the axis, as the
        // start works it out.
        const f32 nearFace = axis.leave(beforeFirst);
        if (nearFace > enter)
        {
            enter = nearFace;
            entryAxis = a;
        }
        const s32 c = cellAt(axis, at, guessAt(o[a], d[a], at, low[a] - 1, low[a] + size[a]),
                             beforeFirst, pastLast);
        before = before || c == beforeFirst;
        past = past || c == pastLast;
        start.cell[a] = c;
    }
    if (before)
    {
        // Not in the cells yet at that distance: the start is the walk's
        // own, from the numbers worked out here as startWalk works them.
        f32 leave = kInfinity;
        UNROLL_AXES
        for (s32 a = 0; a < 3; ++a)
        {
            const WalkAxis& axis = start.axis[a];
            if (axis.step == 0)
                continue;
            const s32 last = axis.step > 0 ? low[a] + size[a] - 1 : low[a];
            leave = std::min(leave, axis.leave(last));
        }
        if (enter > leave || leave < 0.0f)
            return Resumed::past;
        enterCells(start, o, d, low, size, enter, entryAxis);
        return Resumed::before;
    }
    if (past)
        return Resumed::past;
    // From a start inside the cells the start's cells are those of the
    // point itself, which the faces' distances agree with. From the side
    // of the cells, along an axis the ray has crossed no face on since it
    // entered them, the walk may still be in the start's cell, which the
    // point there may have rounded to either side of a face: the walk is
    // never behind that cell.
    if (enter > 0.0f)
    {
        UNROLL_AXES
        for (s32 a = 0; a < 3; ++a)
        {
            const WalkAxis& axis = start.axis[a];
            if (axis.step == 0 || a == entryAxis || axis.leave(start.cell[a] - axis.step) > enter)
                continue;
            const s32 from = startCell(o[a], d[a], enter, axis.step, low[a], size[a]);
            start.cell[a] = axis.step > 0 ? std::max(start.cell[a], from) : std::min(start.cell[a], from);
        }
    }
    start.inBox = true;
    start.entryAxis = -1;
    start.distance = at;
    return Resumed::inside;
}

// The start of a walk resumed at distance at (none when at is 0 or less):
// at that distance where the ray is in the walk's cells then, else where
// it enters them.
WALK_INLINE WalkStart resumedStart(const WalkCells& cells, const core::vector3df& origin,
                                   const core::vector3df& direction, f32 at)
{
    if (!(at > 0.0f))
        return startWalk(cells, origin, direction);
    WalkStart start;
    switch (startAt(cells, origin, direction, at, start))
    {
    case Resumed::inside:
    case Resumed::before: return start;
    case Resumed::past: break;
    }
    return WalkStart();
}

template <bool Skip>
GridHit walk(const WalkCells& cells, const core::vector3df& origin, const core::vector3df& direction,
             f32 resumeAt = 0.0f)
{
    GridHit result;
    const GridView& grid = cells.grid;
    const OccupancyLevel* level = cells.level;
    const WalkStart start = resumedStart(cells, origin, direction, resumeAt);
    if (!start.inBox)
        return result;

    const WalkAxis* axis = start.axis;
    s32 c[3] = {start.cell[0], start.cell[1], start.cell[2]};
    f32 leave[3] = {axis[0].leave(c[0]), axis[1].leave(c[1]), axis[2].leave(c[2])};
    f32 distance = start.distance;
    s32 faceAxis = start.entryAxis;
    if ((axis[0].step | axis[1].step | axis[2].step) == 0)
    {
        // A ray that does not move sees only its own cell.
        result.steps = 1;
        result.hit = grid.at(c[0], c[1], c[2]) != 0;
    }
    else
    {
        // The level is looked at only on entering a block. The cell's
        // place in the grid moves with the walk, a stride per step.
        bool newBlock = Skip;
        s32 steps = 0;
        // A walk resumed close to a surface takes its first cells one by
        // one: passing a block costs more than the few cells it saves there.
        const s32 firstSkip = resumeAt > 0.0f ? kCellsBeforeSkipping : 0;
        const ptrdiff_t strideY = ptrdiff_t(grid.sizeX) * grid.sizeZ;
        const ptrdiff_t move[3] = {ptrdiff_t(axis[0].step), axis[1].step * strideY,
                                   axis[2].step * ptrdiff_t(grid.sizeX)};
        const auto placeOf = [&grid, strideY](const s32* cell) {
            return ptrdiff_t(cell[0]) + ptrdiff_t(grid.sizeX) * cell[2] + strideY * cell[1];
        };
        ptrdiff_t place = placeOf(c);
        for (;;)
        {
            ++steps;
            if (Skip && newBlock && steps > firstSkip &&
                !level->solid(c[0] >> kBlockShift, c[1] >> kBlockShift, c[2] >> kBlockShift))
            {
                faceAxis = passBlocks(*level, axis, c, leave, distance, steps);
                if (axis[faceAxis].outside(c[faceAxis]))
                    break;
                place = placeOf(c);
                // In the first cell of a block holding a solid cell: the
                // next pass looks at that cell.
                newBlock = false;
                continue;
            }
            if (grid.cells[place] != 0)
            {
                result.hit = true;
                break;
            }
            faceAxis = nearestAxis(leave);
            const s32 from = c[faceAxis];
            distance = leave[faceAxis];
            c[faceAxis] += axis[faceAxis].step;
            place += move[faceAxis];
            leave[faceAxis] = axis[faceAxis].leave(c[faceAxis]);
            if (axis[faceAxis].outside(c[faceAxis]))
                break;
            if (Skip)
                newBlock = ((from ^ c[faceAxis]) >> kBlockShift) != 0;
        }
        result.steps = steps;
    }
    if (result.hit)
    {
        result.x = c[0];
        result.y = c[1];
        result.z = c[2];
        result.distance = distance;
        setFace(result, start, faceAxis);
    }
    return result;
}

CellBox wholeGrid(const GridView& grid)
{
    return CellBox{{0, 0, 0}, {grid.sizeX, grid.sizeY, grid.sizeZ}};
}

} // namespace

WalkCells walkCellsOf(const GridView& grid, const OccupancyLevel* level, const CellBox& box)
{
    WalkCells cells;
    cells.grid = grid;
    cells.level = level && level->sizeX == grid.sizeX && level->sizeY == grid.sizeY &&
                          level->sizeZ == grid.sizeZ
                      ? level
                      : nullptr;
    const s32 gridSize[3] = {grid.sizeX, grid.sizeY, grid.sizeZ};
    for (s32 a = 0; a < 3; ++a)
    {
        cells.low[a] = box.low[a] > 0 ? box.low[a] : 0;
        const s32 high = box.high[a] < gridSize[a] ? box.high[a] : gridSize[a];
        cells.size[a] = high - cells.low[a];
    }
    return cells;
}

namespace {

#ifdef TESSARA_PLAIN_WALK_SSE2
// The cell-by-cell walk with the three axes side by side in SSE2 lanes
// (x, y, z, and a fourth that never wins). Each axis holds the distance at
// which the ray leaves the current cell along it and, worked out ahead,
// the distance at which it would leave the next cell: a step takes the
// next distance in with a mask, so that a step waits on the axis choice
// alone. The distances are the scalar walk's sums to the bit, f32(c +
// ahead) - origin times inverse, with the faces counted in floats that stay
// whole. Each axis counts the cells left before the ray leaves the walk's
// cells, so leaving is one sign test.
//
// The choice compares the distances as integers: the bits of floats from
// +0 to +infinity order as the floats do, and one added to the bits of the
// lane a tie goes to makes a tie count as a win (x before y before z, as in
// nearestAxis). Along the walk every distance only grows, so the lanes
// hold if the first distances are at least +0 and the last finite: a ray
// for which that fails (a direction so small that its inverse overflows, a
// start on the box's face going out, a distance past the float range)
// takes the scalar walk, as does a ray that does not move.
bool lanesHold(const WalkStart& start)
{
    for (s32 a = 0; a < 3; ++a)
    {
        const WalkAxis& axis = start.axis[a];
        if (axis.step == 0)
            continue;
        const s32 farCell = axis.step > 0 ? axis.low + axis.size - 1 : axis.low;
        const f32 first = axis.leave(start.cell[a]);
        if (!std::isfinite(axis.inverse) || !std::isfinite(axis.leave(farCell)) ||
            !(first >= 0.0f) || std::signbit(first))
            return false;
    }
    return (start.axis[0].step | start.axis[1].step | start.axis[2].step) != 0;
}

GridHit walkLanes(const WalkCells& cells, const WalkStart& start)
{
    GridHit result;
    const GridView& grid = cells.grid;
    const WalkAxis* axis = start.axis;
    const ptrdiff_t strideY = ptrdiff_t(grid.sizeX) * grid.sizeZ;
    // The move in the grid for each mask of the winning lane.
    const ptrdiff_t moveOfMask[8] = {0, ptrdiff_t(axis[0].step), axis[1].step * strideY, 0,
                                     axis[2].step * ptrdiff_t(grid.sizeX), 0, 0, 0};
    const s32* c = start.cell;
    ptrdiff_t place = ptrdiff_t(c[0]) + ptrdiff_t(grid.sizeX) * c[2] + strideY * c[1];

    s32 cellsLeft[3];
    f32 nextFace[3];
    UNROLL_AXES
    for (s32 a = 0; a < 3; ++a)
    {
        const WalkAxis& w = axis[a];
        // An axis the ray does not move along never wins: its distances
        // are infinite and its count stays.
        cellsLeft[a] = w.step > 0 ? w.low + w.size - 1 - c[a] : w.step < 0 ? c[a] - w.low : 1;
        nextFace[a] = f32(c[a] + w.step + w.ahead);
    }
    const f32 inf = kInfinity;
    const __m128 origin = _mm_setr_ps(axis[0].origin, axis[1].origin, axis[2].origin, -inf);
    const __m128 inverse = _mm_setr_ps(axis[0].inverse, axis[1].inverse, axis[2].inverse, inf);
    const __m128 stepF = _mm_setr_ps(f32(axis[0].step), f32(axis[1].step), f32(axis[2].step), 0);
    // Lanes x and y win a tie against the lane after them, lane x against
    // the lane two after it.
    const __m128i tieAfter = _mm_setr_epi32(1, 1, 0, 0);
    const __m128i tieTwoAfter = _mm_setr_epi32(1, 0, 0, 0);
    __m128 leave = _mm_setr_ps(axis[0].leave(c[0]), axis[1].leave(c[1]), axis[2].leave(c[2]), inf);
    __m128 face = _mm_setr_ps(nextFace[0], nextFace[1], nextFace[2], 0);
    __m128 next = _mm_mul_ps(_mm_sub_ps(face, origin), inverse);
    __m128i left = _mm_setr_epi32(cellsLeft[0], cellsLeft[1], cellsLeft[2], 1);
    __m128 lastLeave = leave;
    int lastMask = 0;

    s32 steps = 0;
    for (;;)
    {
        ++steps;
        if (grid.cells[place] != 0)
        {
            result.hit = true;
            break;
        }
        const __m128i bits = _mm_castps_si128(leave);
        const __m128i after = _mm_shuffle_epi32(bits, _MM_SHUFFLE(3, 0, 2, 1));
        const __m128i twoAfter = _mm_shuffle_epi32(bits, _MM_SHUFFLE(3, 1, 0, 2));
        const __m128i winsI =
            _mm_and_si128(_mm_cmpgt_epi32(_mm_add_epi32(after, tieAfter), bits),
                          _mm_cmpgt_epi32(_mm_add_epi32(twoAfter, tieTwoAfter), bits));
        const __m128 wins = _mm_castsi128_ps(winsI);
        lastLeave = leave;
        lastMask = _mm_movemask_ps(wins);
        // The winning lane's next distance is above its own and the other
        // lanes' masked ones are +0, below theirs.
        leave = _mm_max_ps(leave, _mm_and_ps(wins, next));
        face = _mm_add_ps(face, _mm_and_ps(wins, stepF));
        next = _mm_mul_ps(_mm_sub_ps(face, origin), inverse);
        left = _mm_add_epi32(left, winsI);
        place += moveOfMask[lastMask];
        if (_mm_movemask_ps(_mm_castsi128_ps(left)) != 0)
            break;
    }
    result.steps = steps;
    if (result.hit)
    {
        // The face ahead of the next cell, back to the cell.
        alignas(16) f32 faces[4];
        _mm_store_ps(faces, face);
        result.x = s32(faces[0]) - axis[0].step - axis[0].ahead;
        result.y = s32(faces[1]) - axis[1].step - axis[1].ahead;
        result.z = s32(faces[2]) - axis[2].step - axis[2].ahead;
        result.distance = start.distance;
        s32 faceAxis = start.entryAxis;
        if (lastMask != 0)
        {
            alignas(16) f32 distances[4];
            _mm_store_ps(distances, lastLeave);
            faceAxis = lastMask == 1 ? 0 : lastMask == 2 ? 1 : 2;
            result.distance = distances[faceAxis];
        }
        setFace(result, start, faceAxis);
    }
    return result;
}
#endif

} // namespace

GridHit walkGrid(const GridView& grid, const core::vector3df& origin,
                 const core::vector3df& direction)
{
    const WalkCells cells = walkCellsOf(grid, nullptr, wholeGrid(grid));
#ifdef TESSARA_PLAIN_WALK_SSE2
    const WalkStart start = startWalk(cells, origin, direction);
    if (!start.inBox)
        return GridHit();
    if (lanesHold(start))
        return walkLanes(cells, start);
#endif
    return walk<false>(cells, origin, direction);
}

GridHit walkGridSkipping(const GridView& grid, const OccupancyLevel& level,
                         const core::vector3df& origin, const core::vector3df& direction)
{
    return walkGridSkipping(walkCellsOf(grid, &level, wholeGrid(grid)), origin, direction);
}

GridHit walkGridSkipping(const GridView& grid, const OccupancyLevel& level, const CellBox& box,
                         const core::vector3df& origin, const core::vector3df& direction)
{
    return walkGridSkipping(walkCellsOf(grid, &level, box), origin, direction);
}

GridHit walkGridSkipping(const WalkCells& cells, const core::vector3df& origin,
                         const core::vector3df& direction)
{
    return cells.level ? walk<true>(cells, origin, direction) : walk<false>(cells, origin, direction);
}

GridHit walkGridSkippingFrom(const WalkCells& cells, const core::vector3df& origin,
                             const core::vector3df& direction, f32 resumeAt)
{
    return cells.level ? walk<true>(cells, origin, direction, resumeAt)
                       : walk<false>(cells, origin, direction, resumeAt);
}
