#include "raycast/GrownCells.h"

#include "raycast/BeamStart.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace irr;

namespace {

// How far sideways (cells) the rays of a bundle may be from the middle ray
// where they are known to be in open air: a quarter of a cell less than
// the reach, a margin hundreds of times wider than the rounding of the
// rays' numbers (about a thousandth of a cell at a distance of 300).
const double kSafeSide = kGrownReach - 0.25;

// Sets the bits of row for the solid cells of cells[0 .. count - 1], the
// first at bit offset.
void packRow(const u8* cells, s32 count, s32 offset, u64* row)
{
    const __m128i zero = _mm_setzero_si128();
    s32 x = 0;
    for (; x + 16 <= count; x += 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x));
        const u64 solid = u64(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) & 0xFFFF);
        if (solid == 0)
            continue;
        const s32 at = x + offset, word = at >> 6, shift = at & 63;
        row[word] |= solid << shift;
        if (shift > 48)
            row[word + 1] |= solid >> (64 - shift);
    }
    for (; x < count; ++x)
        if (cells[x] != 0)
            row[(x + offset) >> 6] |= u64(1) << ((x + offset) & 63);
}

// Each row of to: the row of from and its cells within kGrownReach along x.
void growAlongX(const u64* from, u64* to, s32 rows, s32 words)
{
    for (s32 r = 0; r < rows; ++r)
    {
        const u64* in = from + size_t(r) * words;
        u64* out = to + size_t(r) * words;
        for (s32 w = 0; w < words; ++w)
        {
            const u64 below = w > 0 ? in[w - 1] : 0, here = in[w], above = w + 1 < words ? in[w + 1] : 0;
            u64 grown = here;
            for (s32 s = 1; s <= kGrownReach; ++s)
                grown |= (here << s) | (below >> (64 - s)) | (here >> s) | (above << (64 - s));
            out[w] = grown;
        }
    }
}

// Row to: the union of the rows of from within kGrownReach rows of row
// along an axis, rowStride rows apart, where the row is along-th of run.
void growAcross(const u64* from, u64* to, s32 row, s32 words, s32 rowStride, s32 along, s32 run)
{
    const s32 low = -std::min(along, kGrownReach);
    const s32 high = std::min(run - 1 - along, kGrownReach);
    u64* out = to + size_t(row) * words;
    std::memcpy(out, from + size_t(row) * words, size_t(words) * sizeof(u64));
    for (s32 k = low; k <= high; ++k)
    {
        if (k == 0)
            continue;
        const u64* in = from + (ptrdiff_t(row) + ptrdiff_t(k) * rowStride) * words;
        for (s32 w = 0; w < words; ++w)
            out[w] |= in[w];
    }
}

} // namespace

void GrownCells::build(const WalkCells& cells)
{
    usable = false;
    if (!cells.grid.cells || cells.size[0] <= 0 || cells.size[1] <= 0 || cells.size[2] <= 0)
        return;
    for (s32 a = 0; a < 3; ++a)
    {
        first[a] = cells.low[a] - kGrownReach;
        count[a] = cells.size[a] + 2 * kGrownReach;
    }
    wordsPerRow = (count[0] + 63) >> 6;
    const size_t words = size_t(count[1]) * count[2] * wordsPerRow;
    if (bits.size() < words)
    {
        bits.resize(words);
        scratch.resize(words);
    }
    // Each pass reads only what the pass before wrote.
    const unsigned layers = unsigned(count[1]);
    // On one thread: three passes on the pool, each a meeting of every
    // thread, made a frame on eight threads slower than one with no tile starts.
    for (unsigned y = 0; y < layers; ++y)
        packLayer(cells, s32(y));
    for (unsigned y = 0; y < layers; ++y)
        growLayerAlongZ(s32(y));
    for (unsigned y = 0; y < layers; ++y)
        growLayerAlongY(s32(y));
    usable = true;
}

void GrownCells::packLayer(const WalkCells& cells, s32 y)
{
    // Into scratch, then grown along x into bits.
    const size_t layerWords = size_t(count[2]) * wordsPerRow;
    u64* layer = &scratch[size_t(y) * layerWords];
    std::fill(layer, layer + layerWords, u64(0));
    const s32 cellY = y - kGrownReach;
    if (cellY >= 0 && cellY < cells.size[1])
    {
        const GridView& grid = cells.grid;
        const size_t gridY = size_t(cells.low[1] + cellY);
        for (s32 z = 0; z < cells.size[2]; ++z)
        {
            const size_t gridZ = size_t(cells.low[2] + z);
            const u8* row = grid.cells + size_t(cells.low[0]) +
                            size_t(grid.sizeX) * (gridZ + size_t(grid.sizeZ) * gridY);
            packRow(row, cells.size[0], kGrownReach, layer + size_t(z + kGrownReach) * wordsPerRow);
        }
    }
    growAlongX(layer, &bits[size_t(y) * layerWords], count[2], wordsPerRow);
}

void GrownCells::growLayerAlongZ(s32 y)
{
    for (s32 z = 0; z < count[2]; ++z)
        growAcross(bits.data(), scratch.data(), z + count[2] * y, wordsPerRow, 1, z, count[2]);
}

void GrownCells::growLayerAlongY(s32 y)
{
    for (s32 z = 0; z < count[2]; ++z)
        growAcross(scratch.data(), bits.data(), z + count[2] * y, wordsPerRow, count[2], y, count[1]);
}

bool GrownCells::marked(s32 x, s32 y, s32 z) const
{
    x -= first[0];
    y -= first[1];
    z -= first[2];
    if (!usable || x < 0 || y < 0 || z < 0 || x >= count[0] || y >= count[1] || z >= count[2])
        return false;
    const u64 word = bits[size_t(z + count[2] * y) * wordsPerRow + size_t(x >> 6)];
    return (word >> (x & 63)) & 1;
}

f32 GrownCells::safeStart(const core::vector3df& origin, const core::vector3df& direction,
                          f32 from, f32 farthest, f32 spread) const
{
    if (!usable)
        return from;
    const double end = bundleEnd(origin, direction, from, farthest, spread, kSafeSide);
    if (!(end > double(from)))
        return from;
    const double o[3] = {origin.X, origin.Y, origin.Z};
    const double d[3] = {direction.X, direction.Y, direction.Z};
    const auto toDistance = [from](double t) { return provenDistance(t, from); };

    // Outside the grown cells' box a point is kGrownReach cells or more
    // from every cell of the walk: the middle ray is cut to that box.
    double enter = from, leave = end;
    for (s32 a = 0; a < 3; ++a)
    {
        const double low = first[a], high = double(first[a]) + count[a];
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

    // Cell by cell from there up to the first marked cell; the distance is
    // where the ray enters that cell.
    s32 cell[3], step[3];
    double next[3], across[3];
    for (s32 a = 0; a < 3; ++a)
    {
        const s32 c = s32(std::floor(o[a] + d[a] * enter)) - first[a];
        cell[a] = std::min(std::max(c, 0), count[a] - 1);
        step[a] = d[a] > 0.0 ? 1 : (d[a] < 0.0 ? -1 : 0);
        const double face = double(first[a]) + (step[a] > 0 ? cell[a] + 1 : cell[a]);
        next[a] = step[a] != 0 ? (face - o[a]) / d[a] : std::numeric_limits<double>::infinity();
        across[a] = step[a] != 0 ? std::fabs(1.0 / d[a]) : 0.0;
    }
    const size_t rowStride = size_t(wordsPerRow);
    double t = enter;
    for (;;)
    {
        const u64 word = bits[size_t(cell[2] + count[2] * cell[1]) * rowStride + size_t(cell[0] >> 6)];
        if ((word >> (cell[0] & 63)) & 1)
            return toDistance(t);
        const s32 axis = next[1] < next[0] ? (next[2] < next[1] ? 2 : 1) : (next[2] < next[0] ? 2 : 0);
        if (next[axis] >= leave)
            return toDistance(end);
        t = std::max(t, next[axis]);
        next[axis] += across[axis];
        cell[axis] += step[axis];
        if (u32(cell[axis]) >= u32(count[axis]))
            return toDistance(end);
    }
}
